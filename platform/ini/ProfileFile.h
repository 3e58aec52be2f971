#pragma once
// A settings file with the rules of Windows profile files: "[Section]" headers and "Key=Value"
// lines; section and key names without regard to case, the first match winning; writes change
// one line in place and keep every other line where it was. The file is read or written anew by
// every call and held open by none. Only a regular file of at most 1 MB is read: anything else
// standing under the name (a FIFO, a device, a far larger file) reads as a missing file, said
// once per run in a plain message, and is never written.
#include <QString>
#include <QStringList>

namespace platform {

class ProfileFile {
public:
    // A path as the program names it (".\Kelvora.INI"), found through PathResolver against the
    // working directory at each call.
    explicit ProfileFile(QString path);
    // A file in the folder of the running program.
    static ProfileFile besideProgram(const QString& fileName);

    // The file that the next call reads or writes.
    QString path() const;

    // A present key with an empty value reads as "", not as the default.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not a whole decimal integer (blanks around it allowed) counts as absent,
    // so "12abc", "true" and "" give the default; settings rely on a word meaning "not set".
    int readInteger(const QString& section, const QString& key, int def) const;
    // Integer other than 0, read as readInteger reads.
    bool readBool(const QString& section, const QString& key, bool def) const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    // Key names of the section in file order (the first section of that name).
    QStringList keys(const QString& section) const;

    // These create the file on first use (not its folder) and raise FileError when it cannot be
    // written, or when what stands under its name cannot be read.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"
    void eraseKey(const QString& section, const QString& key);

private:
    QString path_;
    bool besideProgram_ = false;
};

} // namespace platform
