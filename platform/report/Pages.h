#pragma once
// Prepared pages kept compact: each page a draw list of a few dozen bytes an item, its texts
// stored once a page, styles and pictures shared by the whole report. Past a few megabytes the
// pages go to a temporary file, so that a report of any length keeps only a small index in
// memory; a page is decoded when it is drawn, printed or exported.
#include "platform/report/Prepared.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <unordered_map>

class QTemporaryFile;

namespace platform::report {

class Pages {
public:
    // Encoded pages held in memory before they go to a temporary file.
    static constexpr qint64 DefaultMemoryBytes = 4 * 1024 * 1024;

    explicit Pages(qint64 memoryBytes = DefaultMemoryBytes);
    ~Pages();
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    static std::shared_ptr<Pages> from(const PreparedReport& report);

    QString title;
    QStringList diagnostics;

    int count() const { return int(index_.size()); }
    bool isEmpty() const { return index_.isEmpty(); }
    QSizeF pageSize(int page) const;
    PreparedPage page(int page) const;
    // The texts of a page in drawing order, as PreparedReport::texts gives them.
    QStringList texts(int page) const;
    // Every page decoded: for small reports.
    PreparedReport toPrepared() const;

    void append(const PreparedPage& page);
    // The text of an item known only once every page is laid out (the page count).
    void patch(int page, int item, const QString& text, const QStringList& lines);

    // What the pages take: encoded in all, and of that what stays in memory.
    qint64 encodedBytes() const { return encoded_; }
    qint64 memoryBytes() const;
    qint64 itemCount() const { return items_; }

private:
    struct Style;
    struct StyleHash {
        size_t operator()(const Style& s) const;
    };
    struct Entry {
        qint64 offset;
        qint32 size;
        QSizeF mm;
    };
    struct Patch {
        int item;
        QString text;
        QStringList lines;
    };

    quint32 styleOf(const PreparedItem& it);
    quint32 fullStyleOf(const PreparedItem& it);
    static quint64 quickStyleKey(const PreparedItem& it);
    static bool sameStyle(const Style& s, const PreparedItem& it);
    quint32 originOf(const PreparedItem& it);
    quint32 imageOf(const QImage& image);
    QByteArray bytes(int page) const;

    qint64 memoryLimit_;
    QVector<Entry> index_;
    QByteArray memory_;                      // the pages while they fit
    std::unique_ptr<QTemporaryFile> file_;   // then all of them here
    QVector<Style> styles_;
    std::unordered_map<Style, quint32, StyleHash> styleIds_;
    QVector<std::pair<QString, QString>> origins_; // band, object
    QHash<QString, quint32> originIds_;
    QHash<quint64, quint32> quickStyles_;
    QHash<std::pair<quintptr, quintptr>, quint32> quickOrigins_;
    QVector<QImage> images_;
    QHash<qint64, quint32> imageIds_;
    QHash<int, QVector<Patch>> patches_;
    qint64 encoded_ = 0;
    qint64 items_ = 0;
};

} // namespace platform::report
