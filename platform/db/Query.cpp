/*
 * Keeps a query's result in memory as rows of variants: data columns first, calculated columns
 * after them. It also tracks a cursor, bof/eof flags and an Inactive, Browse, Edit or Insert
 * state. setSql parses named parameters, open and requery run the text through readRows, and fetch
 * installs the rows; with paging set, fetchMore appends further pages keyed on the last key value
 * seen. Every move first settles a pending edit through checkBrowseMode. post and deleteRecord
 * turn the buffered row into UPDATE, INSERT or DELETE statements on the table given to
 * setUpdateTable, optionally wrapped by writeHook_. Signals bracket each change to the rows so
 * attached views can follow.
 */
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/ui/AppError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

namespace platform {

namespace {

// Drops one leading colon, so ":Id" and "Id" name the same parameter.
QString stripColon(const QString& name)
{
    return name.startsWith(u':') ? name.mid(1) : name;
}

} // namespace

Query::Query(Database& db, QObject* parent) : QObject(parent), db_(db) {}

Query::Query(Database& db, const QString& sql, QObject* parent) : QObject(parent), db_(db)
{
    setSql(sql);
}

void Query::setSql(const QString& sql)
{
    // Closing first and dropping paging means setPaging must be called again after each new text;
    // parameter values are cleared as well.
    close();
    paging_ = {};
    pageSql_.clear();
    pageMarkers_.clear();
    sql_ = sql;
    const db::ParsedSql parsed = db::parseParams(sql);
    // The dialect's rewrite waits for execution: windows set their texts before connecting.
    execSql_ = parsed.sql;
    // markerNames_ keeps every marker in text order, duplicates included, so markerValues can bind
    // by position; paramNames_ keeps the first spelling of each name once, compared
    // case-insensitively. Example: "a=:Id or b=:id" gives markerNames_ [Id, id] and paramNames_
    // [Id].
    markerNames_ = parsed.names;
    paramNames_.clear();
    QSet<QString> seen;
    for (const QString& n : parsed.names)
        if (!seen.contains(n.toLower())) {
            seen.insert(n.toLower());
            paramNames_ << n;
        }
    params_.clear();
}

QStringList Query::paramNames() const { return paramNames_; }

int Query::paramSlot(const QString& name) const
{
    const QString n = stripColon(name);
    for (int i = 0; i < paramNames_.size(); ++i)
        if (paramNames_[i].compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Values are stored under the lower-cased name without its colon, so later lookups ignore case; an
// unknown name throws instead of being stored.
void Query::setParam(const QString& name, const QVariant& value)
{
    if (paramSlot(name) < 0)
        throw DbError(QStringLiteral("Parametre bulunamadı: %1").arg(stripColon(name)));
    params_.insert(stripColon(name).toLower(), value);
}

void Query::setParamNull(const QString& name, QMetaType type)
{
    // QVariant(type) is a null value carrying the type, so the marker is bound as a typed NULL.
    setParam(name, QVariant(type));
}

QVariant Query::param(const QString& name) const
{
    if (paramSlot(name) < 0)
        throw DbError(QStringLiteral("Parametre bulunamadı: %1").arg(stripColon(name)));
    // A known parameter never set returns an invalid QVariant.
    return params_.value(stripColon(name).toLower());
}

void Query::clearParams() { params_.clear(); }

// One value per marker occurrence, in text order; a parameter never set contributes an invalid
// QVariant.
QList<QVariant> Query::markerValues() const
{
    QList<QVariant> values;
    values.reserve(markerNames_.size());
    for (const QString& n : markerNames_)
        values << params_.value(n.toLower());
    return values;
}

void Query::requireActive() const
{
    if (state_ == State::Inactive)
        throw DbError(QStringLiteral("Veri kümesi kapalı"));
}

void Query::open()
{
    // Already open: nothing is run; requery is the way to run the text again.
    if (isActive())
        return;
    fetch();
}

void Query::requery()
{
    if (!isActive()) {
        open();
        return;
    }
    fetch();
}

// Runs the dialect's rewrite of execSql and skips results that are not selects until a result set
// appears. With rec given, this is the first page and its layout is recorded; with nullptr it is a
// following page and must have dataColumns_ columns.
QList<QVector<QVariant>> Query::readRows(const QString& execSql, const QList<QVariant>& values, QSqlRecord* rec) const
{
    QList<QVector<QVariant>> rows;
    Statement st(db_, db_.dialect().rewrite(execSql));
    st.exec(values);
    QSqlQuery& q = st.query();
    while (!q.isSelect() && q.nextResult()) {
    }
    if (!q.isSelect())
        throw DbError(QStringLiteral("Sorgu kayıt döndürmedi"));
    const QSqlRecord r = q.record();
    const int cols = r.count();
    if (rec)
        *rec = r;
    else if (cols != dataColumns_)
        throw DbError(QStringLiteral("Sonraki sayfanın alanları ilk sayfanınkilerle aynı değil"));
    while (q.next()) {
        // Each row is sized for data plus calculated columns; the calculated slots stay invalid
        // until calculate fills them.
        QVector<QVariant> row(cols + calcNames_.size());
        for (int c = 0; c < cols; ++c)
            row[c] = q.value(c);
        rows.append(std::move(row));
    }
    // next() also returns false on a driver error, so the error is checked after the loop.
    if (q.lastError().isValid())
        throw DbError(db_.errorText(q.lastError()));
    return rows;
}

void Query::fetch()
{
    // The query runs and the key field is checked before any state changes, so a failure leaves
    // the previous rows and state as they were.
    QSqlRecord rec;
    more_ = false;
    QList<QVector<QVariant>> rows = readRows(execSql_, markerValues(), &rec);
    const int cols = rec.count();
    int key = -1;
    if (paging_.pageSize > 0) {
        key = rec.indexOf(paging_.keyField);
        if (key < 0)
            throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(paging_.keyField));
    }

    emit rowsAboutToReset();
    state_ = State::Browse;
    modified_ = false;
    original_.clear();
    changed_.clear();
    names_.clear();
    for (int c = 0; c < cols; ++c)
        names_ << rec.fieldName(c);
    dataColumns_ = cols;
    // Calculated names follow the data names, so an index at or above dataColumns_ means a
    // calculated column.
    names_ << calcNames_;
    rows_ = std::move(rows);
    if (key >= 0) {
        // Following pages bind this snapshot, so setParam calls made after opening do not change
        // them.
        pageParams_ = params_;
        lastKey_ = rows_.isEmpty() ? QVariant() : rows_.last()[key];
        // A full page suggests more rows: with pageSize 50, 50 rows set more_ and 49 clear it; a
        // last page of exactly 50 costs one further, empty fetch.
        more_ = rows_.size() >= paging_.pageSize;
    }
    for (int i = 0; i < rows_.size(); ++i)
        calculate(i);
    cur_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    emit rowsReset();
    emit afterOpen();
    emit afterScroll();
}

void Query::setPaging(const Paging& paging)
{
    const db::ParsedSql parsed = db::parseParams(paging.nextSql);
    // nextSql is parsed on its own and must contain the afterParam marker; the dataset is closed
    // so the next open starts at the first page.
    if (paging.pageSize <= 0 || !parsed.names.contains(paging.afterParam, Qt::CaseInsensitive))
        throw DbError(QStringLiteral("Parametre bulunamadı: %1").arg(paging.afterParam));
    close();
    paging_ = paging;
    pageSql_ = parsed.sql;
    pageMarkers_ = parsed.names;
}

bool Query::canFetchMore() const { return more_ && state_ == State::Browse; }

void Query::fetchMore()
{
    if (!canFetchMore())
        return;
    QList<QVariant> values;
    values.reserve(pageMarkers_.size());
    // The afterParam marker gets the last key read; any other marker gets the value snapshot taken
    // at the first fetch.
    for (const QString& n : pageMarkers_)
        values << (n.compare(paging_.afterParam, Qt::CaseInsensitive) == 0 ? lastKey_
                                                                          : pageParams_.value(n.toLower()));
    QList<QVector<QVariant>> rows;
    try {
        rows = readRows(pageSql_, values, nullptr);
    } catch (...) {
        // One message, not one each time the grid scrolls: the next search starts afresh.
        more_ = false;
        throw;
    }
    more_ = rows.size() >= paging_.pageSize;
    if (rows.isEmpty())
        return;
    // fetch checked that the key field exists, and readRows made this page's column count match,
    // so the index is valid here.
    lastKey_ = rows.last()[fieldIndex(paging_.keyField)];
    const int first = rows_.size();
    emit rowsAboutToBeAppended(first, first + int(rows.size()) - 1);
    rows_.append(std::move(rows));
    for (int i = first; i < rows_.size(); ++i)
        calculate(i);
    emit rowsAppended();
}

void Query::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

void Query::fetchUpTo(int row)
{
    // Loads pages until row is within rows_ or no page is left; row may still lie beyond the end.
    while (row >= rows_.size() && canFetchMore())
        fetchMore();
}

void Query::close()
{
    // Parameters, calculated names, formats, paging and the update table are kept; only rows and
    // editing state go.
    if (state_ == State::Inactive)
        return;
    emit rowsAboutToReset();
    state_ = State::Inactive;
    more_ = false;
    rows_.clear();
    names_.clear();
    dataColumns_ = 0;
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    original_.clear();
    changed_.clear();
    emit rowsReset();
    emit afterClose();
}

// Runs the current text with its parameters and leaves the rows untouched; the count is whatever
// the driver reports.
int Query::execSql()
{
    Statement st(db_, db_.dialect().rewrite(execSql_));
    st.exec(markerValues());
    return st.query().numRowsAffected();
}

namespace {

QVariant runInsert(Database& db, const QString& insertSql, const QList<QVariant>& values)
{
    // With a follow-up identity query, the insert Statement is destroyed in its own scope before
    // that query runs; otherwise the insert itself must yield the id as the first column of a
    // result set, and no result gives an invalid QVariant.
    const QString follow = db.dialect().identityQuery();
    {
        Statement st(db, db.dialect().insertReturningId(insertSql));
        st.exec(values);
        if (follow.isEmpty()) {
            QSqlQuery& q = st.query();
            while (!q.isSelect() && q.nextResult()) {
            }
            return q.isSelect() && q.next() ? q.value(0) : QVariant();
        }
    }
    Statement id(db, follow);
    id.exec();
    if (!id.query().next())
        throw DbError(db.errorText(id.query().lastError()));
    return id.query().value(0);
}

} // namespace

QVariant Query::execInsertReturningId()
{
    return runInsert(db_, db_.dialect().rewrite(execSql_), markerValues());
}

QVariant Query::execInsertReturningId(const QString& sql)
{
    // setSql closes the dataset and clears parameter values before the insert runs.
    setSql(sql);
    return execInsertReturningId();
}

// ---- navigation

void Query::checkBrowseMode()
{
    // Called before each move: a pending edit is posted when any data field changed, otherwise
    // cancelled, which also removes an untouched new row.
    if (!isEditing())
        return;
    // Without an update table the edited values stay in rows_ only and the state returns to
    // Browse.
    if (table_.isEmpty()) {
        // Nowhere to store it: the row keeps its values in the buffer only.
        state_ = State::Browse;
        modified_ = false;
        original_.clear();
        return;
    }
    if (modified_)
        post();
    else
        cancel();
}

void Query::setPosition(int row)
{
    cur_ = row;
    // afterScroll is emitted even when row equals the current position; callers decide whether to
    // call.
    emit afterScroll();
}

void Query::first()
{
    requireActive();
    checkBrowseMode();
    bof_ = true;
    eof_ = rows_.isEmpty();
    setPosition(rows_.isEmpty() ? -1 : 0);
}

void Query::last()
{
    requireActive();
    checkBrowseMode();
    // Every remaining page is loaded first, so on a paged result this runs one query per page.
    fetchAll();
    eof_ = true;
    bof_ = rows_.isEmpty();
    setPosition(rows_.size() - 1);
}

void Query::next() { moveBy(1); }
void Query::prior() { moveBy(-1); }

void Query::moveBy(int delta)
{
    requireActive();
    checkBrowseMode();
    if (delta == 0)
        return;
    // Example: 3 rows, cur_ 2, next(): target 3, no more pages, so eof_ is set and the cursor
    // stays without afterScroll; prior() at row 0 sets bof_ the same way.
    const int target = cur_ + delta;
    fetchUpTo(target);
    if (target >= rows_.size()) {
        eof_ = true;
        if (cur_ != rows_.size() - 1) {
            bof_ = false;
            setPosition(rows_.size() - 1);
        }
        return;
    }
    if (target < 0) {
        bof_ = true;
        if (cur_ != 0 && !rows_.isEmpty()) {
            eof_ = false;
            setPosition(0);
        }
        return;
    }
    bof_ = eof_ = false;
    setPosition(target);
}

void Query::moveTo(int row)
{
    requireActive();
    const int before = rows_.size();
    // Recorded before checkBrowseMode, because cancelling an untouched new row removes it.
    // Example: new row at 2, moveTo(5): the row vanishes and the old row 5 is now 4.
    const int pending = state_ == State::Insert ? cur_ : -1;
    // Targeting the row being edited keeps the edit open.
    if (row == cur_ && isEditing())
        return;
    checkBrowseMode();
    // An untouched new row vanishes on leaving it, which shifts the rows after it.
    if (pending >= 0 && rows_.size() < before && row > pending)
        --row;
    fetchUpTo(row);
    if (rows_.isEmpty())
        return;
    // Out-of-range targets clamp: -3 goes to row 0, one past the end to the last row after
    // fetching.
    row = qBound(0, row, int(rows_.size()) - 1);
    bof_ = eof_ = false;
    if (row != cur_)
        setPosition(row);
}

// ---- fields

QString Query::fieldName(int index) const
{
    // Covers data and calculated columns; field and setFieldValue call this only for its range
    // check.
    if (index < 0 || index >= names_.size())
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(index));
    return names_[index];
}

int Query::fieldIndex(const QString& name) const
{
    // First case-insensitive match wins, so a calculated field named like a data column is
    // reachable only by index.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Query::fieldByName(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return Field(*this, i);
}

Field Query::field(int index)
{
    fieldName(index);
    return Field(*this, index);
}

QVariant Query::fieldValue(int index) const
{
    // No current row or a bad index gives an invalid QVariant rather than throwing.
    if (cur_ < 0 || cur_ >= rows_.size() || index < 0 || index >= rows_[cur_].size())
        return {};
    return rows_[cur_][index];
}

QVariant Query::value(int row, int index) const
{
    if (row < 0 || row >= rows_.size() || index < 0 || index >= rows_[row].size())
        return {};
    return rows_[row][index];
}

void Query::setFieldValue(int index, const QVariant& v)
{
    fieldName(index);
    // Inside the calculation hook only calculated columns are written; writes to data columns are
    // ignored and nothing is marked changed.
    if (calculating_) {
        if (index >= dataColumns_)
            rows_[cur_][index] = v;
        return;
    }
    if (!isEditing())
        throw NotEditingError(QStringLiteral("Veri kümesi düzenleme ya da ekleme durumunda değil"));
    rows_[cur_][index] = v;
    // A data column marks the row modified and recomputes its calculated columns; a calculated
    // column is stored without marking anything.
    if (index < dataColumns_) {
        changed_[index] = true;
        modified_ = true;
        calculate(cur_);
    }
    emit rowChanged(cur_);
}

QVariant Query::oldValue(int index) const
{
    // Edit: the value before editing began; Insert: invalid; otherwise the current value.
    if (state_ == State::Edit && index >= 0 && index < original_.size())
        return original_[index];
    if (state_ == State::Insert)
        return {};
    return fieldValue(index);
}

bool Query::isFieldChanged(int index) const
{
    return isEditing() && index >= 0 && index < changed_.size() && changed_[index];
}

void Query::addCalcField(const QString& name)
{
    // Names are compared case-insensitively; a new one takes effect at the next fetch, which sizes
    // rows for it.
    if (calcNames_.contains(name, Qt::CaseInsensitive))
        return;
    calcNames_ << name;
}

void Query::setCalcFields(std::function<void(Query&)> hook) { calcHook_ = std::move(hook); }

void Query::calculate(int row)
{
    // calculating_ stops a hook's own writes from recursing; the hook sees the target row through
    // cur_, which is restored even when it throws.
    if (!calcHook_ || calculating_ || row < 0)
        return;
    const int saved = cur_;
    calculating_ = true;
    cur_ = row;
    try {
        calcHook_(*this);
    } catch (...) {
        cur_ = saved;
        calculating_ = false;
        throw;
    }
    cur_ = saved;
    calculating_ = false;
}

void Query::setDisplayFormat(const QString& field, const QString& format)
{
    formats_.insert(field.toLower(), format);
}

QString Query::displayFormat(const QString& field) const { return formats_.value(field.toLower()); }

// ---- writes

void Query::setUpdateTable(const QString& table, const QString& keyField)
{
    // Target of post and deleteRecord; keyField must be a data column when they run.
    table_ = table;
    key_ = keyField;
}

void Query::edit()
{
    requireActive();
    if (isEditing())
        return;
    // On an empty dataset editing becomes an insert.
    if (rows_.isEmpty()) {
        insert();
        return;
    }
    // The snapshot serves cancel and the old-value check in post.
    original_ = rows_[cur_];
    changed_ = QVector<bool>(names_.size(), false);
    modified_ = false;
    state_ = State::Edit;
    emit afterEdit();
}

void Query::insert()
{
    requireActive();
    checkBrowseMode();
    // The new row goes at the current position, ahead of the current row; append puts it at the
    // end.
    addNewRow(cur_ < 0 ? 0 : cur_);
}

void Query::append()
{
    requireActive();
    checkBrowseMode();
    addNewRow(rows_.size());
}

void Query::addNewRow(int at)
{
    emit rowAboutToBeInserted(at);
    // Starts with every value invalid, sized for data and calculated columns.
    rows_.insert(at, QVector<QVariant>(names_.size()));
    cur_ = at;
    bof_ = eof_ = false;
    state_ = State::Insert;
    changed_ = QVector<bool>(names_.size(), false);
    modified_ = false;
    original_.clear();
    calculate(cur_);
    emit rowInserted(at);
    emit afterInsert();
    emit afterScroll();
}

void Query::post()
{
    requireActive();
    if (!isEditing())
        return;
    if (table_.isEmpty())
        throw DbError(QStringLiteral("Kaydedilecek tablo belirtilmemiş"));
    const int keyIdx = fieldIndex(key_);
    if (keyIdx < 0 || keyIdx >= dataColumns_)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(key_));

    QStringList cols;
    QList<QVariant> values;
    // Only changed data columns are written; an edit with none runs no statement yet still returns
    // to Browse, and an insert with none uses DEFAULT VALUES.
    for (int i = 0; i < dataColumns_; ++i)
        if (changed_[i]) {
            cols << names_[i];
            values << rows_[cur_][i];
        }

    const auto write = [&] {
        if (state_ == State::Edit) {
            if (cols.isEmpty())
                return;
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral("=?");
            QStringList where{key_ + QStringLiteral("=?")};
            QList<QVariant> args = values + QList<QVariant>{original_[keyIdx]};
            // Each changed non-key column must still hold its old value. Example: Name changed
            // from "Ali" gives WHERE Id=? AND an exact comparison with "Ali", with args new
            // values, old key, "Ali"; a concurrent change matches zero rows and throws.
            if (checkOld_)
                for (int i = 0; i < dataColumns_; ++i)
                    if (changed_[i] && i != keyIdx) {
                        if (original_[i].isNull()) {
                            where << names_[i] + QStringLiteral(" IS NULL");
                        } else {
                            // A text another terminal changed in case or trailing blanks only is
                            // changed all the same.
                            where << (original_[i].typeId() == QMetaType::QString
                                          ? db_.dialect().sameTextExactly(names_[i], QStringLiteral("?"))
                                          : names_[i] + QStringLiteral("=?"));
                            args << original_[i];
                        }
                    }
            Statement st(db_, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(table_, sets.join(u','), where.join(QStringLiteral(" AND "))));
            st.exec(args);
            if (st.query().numRowsAffected() == 0)
                throw DbError(QStringLiteral("Kayıt güncellenemedi: kayıt artık yok ya da değişmiş"));
            return;
        }
        const QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table_, cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u','));
        // A key the user set is inserted as given; otherwise the generated id is stored back into
        // the row.
        if (changed_[keyIdx]) {
            Statement(db_, sql).exec(values);
        } else {
            rows_[cur_][keyIdx] = runInsert(db_, sql, values);
        }
    };
    // The hook receives the write as a callable; state is finalised only if it returns without
    // throwing.
    if (writeHook_)
        writeHook_(*this, state_ == State::Edit ? WriteKind::Update : WriteKind::Insert, write);
    else
        write();
    // On a throw above, the row stays in Edit or Insert with its buffered values, ready for
    // another post or a cancel.
    state_ = State::Browse;
    modified_ = false;
    original_.clear();
    calculate(cur_);
    emit rowChanged(cur_);
    emit afterPost();
}

void Query::cancel()
{
    if (!isEditing())
        return;
    if (state_ == State::Edit) {
        // Edit restores the snapshot; an inserted row is removed instead and the cursor keeps its
        // index, or moves to the new last row.
        rows_[cur_] = original_;
        state_ = State::Browse;
        modified_ = false;
        original_.clear();
        emit rowChanged(cur_);
        emit afterCancel();
        return;
    }
    const int at = cur_;
    emit rowAboutToBeRemoved(at);
    rows_.removeAt(at);
    cur_ = rows_.isEmpty() ? -1 : qMin(at, int(rows_.size()) - 1);
    eof_ = bof_ = rows_.isEmpty();
    state_ = State::Browse;
    modified_ = false;
    emit rowRemoved(at);
    emit afterCancel();
    emit afterScroll();
}

void Query::deleteRecord()
{
    requireActive();
    // A new row is only discarded; no statement runs.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (rows_.isEmpty())
        throw DbError(QStringLiteral("Boş veri kümesinde bu işlem yapılamaz"));
    if (table_.isEmpty())
        throw DbError(QStringLiteral("Kaydedilecek tablo belirtilmemiş"));
    const int keyIdx = fieldIndex(key_);
    if (keyIdx < 0 || keyIdx >= dataColumns_)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(key_));
    // Pending changes are dropped: the row as stored is the one deleted.
    if (state_ == State::Edit)
        cancel();
    const auto write = [&] {
        Statement st(db_, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table_, key_));
        // The key is read after cancel restored the stored values.
        st.exec({rows_[cur_][keyIdx]});
        if (st.query().numRowsAffected() == 0)
            throw DbError(QStringLiteral("Kayıt silinemedi: kayıt artık yok"));
    };
    if (writeHook_)
        writeHook_(*this, WriteKind::Delete, write);
    else
        write();
    const int at = cur_;
    emit rowAboutToBeRemoved(at);
    rows_.removeAt(at);
    // The cursor stays at the same index, now the next row, or moves back one when the last row
    // went; eof_ is set in that case.
    cur_ = rows_.isEmpty() ? -1 : qMin(at, int(rows_.size()) - 1);
    eof_ = rows_.isEmpty() || at >= rows_.size();
    bof_ = rows_.isEmpty();
    state_ = State::Browse;
    modified_ = false;
    original_.clear();
    emit rowRemoved(at);
    emit afterDelete();
    emit afterScroll();
}

} // namespace platform
