#pragma once
// The dataset: SQL text with named parameters, the result rows buffered with a current row,
// typed fields, and edit/insert/post/delete against one table and its key. A list over a large
// table may read its rows a page at a time (setPaging).
#include "platform/db/Field.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QSqlQuery;
class QSqlRecord;

namespace platform {

class Database;

class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Query(Database& db, QObject* parent = nullptr);
    Query(Database& db, const QString& sql, QObject* parent = nullptr);

    Database& database() const { return db_; }

    // Setting the text closes the dataset, discards a pending edit or insert and forgets the
    // parameter values.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }

    // Parameters, by name without regard to case; an unknown name raises DbError. A parameter
    // never given a value is NULL. QDate/QDateTime go as ISO text, float as double, bool as 1/0.
    QStringList paramNames() const;
    void setParam(const QString& name, const QVariant& value);
    void setParamNull(const QString& name, QMetaType type = QMetaType::fromType<QString>());
    QVariant param(const QString& name) const;
    void clearParams();

    // Statements with rows: every row is read at once (static cursor), or the first page of them.
    void open();
    void close();
    void requery(); // runs the same text and parameters again, discarding pending changes
    // Reading a read-only list a page at a time, so that a grid over a large table shows its first
    // rows at once and fetches the rest as it scrolls. sql() reads the first page; nextSql the
    // page after the last row read, with the same parameter values and one more, afterParam,
    // bound to that row's keyField. Both read at most pageSize rows in the order of keyField,
    // which is unique and never NULL; a shorter page is the last. Paging belongs to the text:
    // set it after setSql(), which drops it. Moving past the rows read (next, moveTo, last)
    // reads on; recordCount() is the number read so far.
    struct Paging {
        QString nextSql;
        QString keyField;
        QString afterParam;
        int pageSize = 0;
    };
    void setPaging(const Paging& paging);
    bool canFetchMore() const; // more rows may follow; never while a row is being edited
    void fetchMore();          // the next page; a failed read ends the paging and raises
    void fetchAll();

    // Statements without rows: the number of rows affected.
    int execSql();
    // An INSERT that needs the identity it made on this connection.
    QVariant execInsertReturningId();
    QVariant execInsertReturningId(const QString& sql);

    State state() const { return state_; }
    bool isActive() const { return state_ != State::Inactive; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    bool isModified() const { return modified_; }

    // Navigation. Leaving an edited row posts it when an update table is set; without one, the
    // row's values stay in the buffer only (a local row, such as a list's extra first entry).
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int delta);
    void moveTo(int row); // 0-based
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const { return cur_ + 1; } // 1-based; 0 when empty
    int recordCount() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int currentRow() const { return cur_; } // -1 when empty

    // Fields. Unknown names raise DbError.
    int fieldCount() const { return names_.size(); }
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const; // -1 when unknown
    Field fieldByName(const QString& name);
    Field field(int index);
    QVariant fieldValue(int index) const;
    QVariant value(int row, int index) const; // any buffered row
    void setFieldValue(int index, const QVariant& v);
    // The value the current row had when it went into editing; NULL on a new row.
    QVariant oldValue(int index) const;
    bool isFieldChanged(int index) const; // written since the row went into editing

    // Computed fields: declared by name, filled by the calcFields hook for each row.
    void addCalcField(const QString& name);
    void setCalcFields(std::function<void(Query&)> hook);

    // Display formats live with the name, so they outlast re-opening (persistent fields).
    void setDisplayFormat(const QString& field, const QString& format);
    QString displayFormat(const QString& field) const;

    // Writes.
    void setUpdateTable(const QString& table, const QString& keyField);
    QString updateTable() const { return table_; }
    QString keyField() const { return key_; }
    // An update that also requires the changed columns to still hold the values the row was
    // read with, texts exactly (SqlDialect::sameTextExactly), so that a change made meanwhile on
    // another terminal is not overwritten.
    void setUpdateChecksOldValues(bool on) { checkOld_ = on; }

    // Runs around each post and delete of a row: it may check before calling write() (or raise
    // to refuse, which leaves the row as it is) and add statements after it, in a transaction
    // of its own. The current row is the row being written.
    enum class WriteKind { Update, Insert, Delete };
    using WriteHook = std::function<void(Query&, WriteKind, const std::function<void()>& write)>;
    void setWriteHook(WriteHook hook) { writeHook_ = std::move(hook); }

    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void post();
    void cancel();
    void deleteRecord();

signals:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void afterInsert();
    void afterEdit();
    void afterPost();
    void afterCancel();
    void afterDelete();
    // For views of the rows.
    void rowsAboutToReset();
    void rowsReset();
    void rowsAboutToBeAppended(int first, int last); // a page read on
    void rowsAppended();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);

private:
    void requireActive() const;
    void fetch();
    QList<QVector<QVariant>> readRows(const QString& execSql, const QList<QVariant>& values, QSqlRecord* rec) const;
    void fetchUpTo(int row); // reads pages until the row is read or none follow
    void checkBrowseMode();
    void addNewRow(int at);
    void setPosition(int row);
    void calculate(int row);
    QList<QVariant> markerValues() const; // the parameter values, one per "?"
    int paramSlot(const QString& name) const;

    Database& db_;
    QString sql_;
    QString execSql_;           // with "?" markers
    QStringList markerNames_;   // one per "?"
    QStringList paramNames_;    // distinct, as written
    QHash<QString, QVariant> params_; // key: lower-case name

    Paging paging_;
    QString pageSql_;                  // nextSql with "?" markers
    QStringList pageMarkers_;
    QHash<QString, QVariant> pageParams_; // the values the first page was read with
    QVariant lastKey_;                 // keyField of the last row read
    bool more_ = false;

    QStringList names_;         // result columns, then computed fields
    int dataColumns_ = 0;
    QStringList calcNames_;
    std::function<void(Query&)> calcHook_;
    bool calculating_ = false;
    QHash<QString, QString> formats_; // key: lower-case name

    QList<QVector<QVariant>> rows_;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    State state_ = State::Inactive;
    QVector<QVariant> original_;
    QVector<bool> changed_;
    bool modified_ = false;
    QString table_;
    QString key_;
    bool checkOld_ = false;
    WriteHook writeHook_;
};

} // namespace platform
