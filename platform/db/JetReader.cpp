/*
 * Runs the helper program once per call, passing the resolved absolute path, table and column as
 * arguments. It waits for the helper and turns its exit into either the text it printed or a
 * DbError. Only standard output is read; input and error are tied to the null device.
 */
#include "platform/db/JetReader.h"

#include "platform/os/PathResolver.h"
#include "platform/ui/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace platform {

namespace {

QString& helperSlot()
{
    static QString path;
    return path;
}

// The answer of a helper is small; more than this is no answer.
constexpr qint64 MaxAnswer = 1024 * 1024;

} // namespace

QString JetReader::helperPath()
{
    // An empty path stored through setHelperPath brings back the default beside the running
    // program.
    if (!helperSlot().isEmpty())
        return helperSlot();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("jetread"));
}

void JetReader::setHelperPath(const QString& path)
{
    helperSlot() = path;
}

QString JetReader::firstRowText(const QString& path, const QString& table, const QString& column,
                                int timeoutMs)
{
    const QString resolved = QFileInfo(PathResolver::resolve(path)).absoluteFilePath();
    const QString name = QFileInfo(resolved).fileName();
    const QString unreadable = QStringLiteral("Veritabanı dosyası okunamıyor: %1").arg(name);

    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.start(helperPath(), {resolved, table, column});
    if (!helper.waitForStarted(timeoutMs))
        throw DbError(QStringLiteral("%1 (okuyucu program başlatılamadı: %2)").arg(unreadable, helperPath()));
    // Starting and finishing each get timeoutMs, so a hung helper is killed after up to twice
    // that, plus one second for it to end.
    if (!helper.waitForFinished(timeoutMs)) {
        helper.kill();
        helper.waitForFinished(1000);
        throw DbError(unreadable);
    }
    const QByteArray answer = helper.readAllStandardOutput();
    // A crash, or output longer than MaxAnswer, gives the generic message whatever the exit code.
    if (helper.exitStatus() != QProcess::NormalExit || answer.size() > MaxAnswer)
        throw DbError(unreadable);
    const QString text = QString::fromUtf8(answer);
    switch (helper.exitCode()) {
    case 0:
        return text;
    // Exit code 2 carries the helper's own message on standard output; an empty one falls back to
    // the generic message.
    case 2:
        throw DbError(text.isEmpty() ? unreadable : text);
    default:
        throw DbError(unreadable);
    }
}

} // namespace platform
