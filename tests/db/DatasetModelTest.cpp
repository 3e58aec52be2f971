/*
 * DatasetModel sits between a Query and a QTableView and keeps the query's current record and the
 * view's current row in step in both directions. An in-place edit leaves the query in Edit state
 * until the row is left, and the post happens then. If the post fails, the error goes to the error
 * handler and the query and view stay on the edited row. Inserted rows and a requery show up in
 * the model.
 */
#include "support/TestDb.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using platform::DatasetModel;
using platform::Query;

namespace {

struct ModelTest : ::testing::Test {
    // Four waiters whose Ids are 1–4, read back ordered by Id.
    test::TestDb t{QStringLiteral("CREATE TABLE Garson (Id INTEGER PRIMARY KEY AUTOINCREMENT, Kod TEXT, Ad TEXT);"
                                  "INSERT INTO Garson (Kod, Ad) VALUES ('1','Ali'),('2','Ayşe'),('3','Cem'),('4','Deniz');"),
        test::TestDb::Schema::None};
    Query q{t.db(), QStringLiteral("SELECT * FROM Garson ORDER BY Id")};
    DatasetModel model{q};
    QTableView view;

    void SetUp() override
    {
        // Naming the update table and its key column lets edits be written back to Garson.
        q.setUpdateTable(QStringLiteral("Garson"), QStringLiteral("Id"));
        // The third field (false) hides the Id column; Kod and Ad get the headers "Kod" and "Adı".
        model.setColumns({{QStringLiteral("Id"), {}, false}, {QStringLiteral("Kod"), QStringLiteral("Kod")},
            {QStringLiteral("Ad"), QStringLiteral("Adı")}});
        // The view is bound before open(), so the open can put the view on the first row.
        model.bindView(&view);
        q.open();
        view.show();
    }
    int viewRow() const { return view.selectionModel()->currentIndex().row(); }
    QString adAt(int id)
    {
        // This reads through a separate Query, so it returns what the table holds and not the
        // value being edited in the model's row.
        Query r(t.db(), QStringLiteral("SELECT Ad FROM Garson WHERE Id=:p"));
        r.setParam(QStringLiteral("p"), id);
        r.open();
        return r.fieldByName(QStringLiteral("Ad")).asString();
    }
};

} // namespace

TEST_F(ModelTest, ShowsColumnsAndRows)
{
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(view.isColumnHidden(0));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Adı"));
    EXPECT_EQ(model.displayText(1, 2), QStringLiteral("Ayşe"));
    EXPECT_EQ(viewRow(), 0); // open puts the view on the first row
}

TEST_F(ModelTest, QueryMovesTheView)
{
    QSignalSpy scroll(&q, &Query::afterScroll);
    q.last();
    EXPECT_EQ(viewRow(), 3);
    q.prior();
    EXPECT_EQ(viewRow(), 2);
    q.first();
    EXPECT_EQ(viewRow(), 0);
    // Three query moves give three afterScroll signals; the view's following row changes do not
    // move the query again.
    EXPECT_EQ(scroll.count(), 3); // no extra moves echoed back from the view
}

TEST_F(ModelTest, ViewMovesTheQuery)
{
    QSignalSpy scroll(&q, &Query::afterScroll);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    // recNo counts from 1 and view rows from 0, so Down from row 0 gives record 2.
    EXPECT_EQ(q.recNo(), 2);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(q.recNo(), 4);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Deniz"));
    const QRect cell = view.visualRect(model.index(1, 2));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Ayşe"));
    // Down, Ctrl+End and the click give exactly three moves.
    EXPECT_EQ(scroll.count(), 3);
}

TEST_F(ModelTest, InPlaceEditPostsOnLeavingTheRow)
{
    ASSERT_TRUE(model.setData(model.index(1, 2), QStringLiteral("Ayşegül")));
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.state(), Query::State::Edit);
    EXPECT_EQ(model.displayText(1, 2), QStringLiteral("Ayşegül"));
    EXPECT_EQ(adAt(2), QStringLiteral("Ayşe")); // not stored yet
    // Leaving the row is what posts the edit and returns the query to Browse.
    view.selectionModel()->setCurrentIndex(model.index(3, 2), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(q.state(), Query::State::Browse);
    EXPECT_EQ(q.recNo(), 4);
    EXPECT_EQ(adAt(2), QStringLiteral("Ayşegül"));
}

TEST_F(ModelTest, FailedPostKeepsTheRowAndTheView)
{
    std::vector<std::string> errors;
    model.setErrorHandler([&](const std::exception& e) { errors.push_back(e.what()); });
    ASSERT_TRUE(model.setData(model.index(0, 2), QStringLiteral("Ali Rıza")));
    // The row being edited is deleted behind the query, so the post that leaving the row triggers
    // fails.
    Query(t.db(), QStringLiteral("DELETE FROM Garson WHERE Id=1")).execSql();
    view.selectionModel()->setCurrentIndex(model.index(2, 2), QItemSelectionModel::ClearAndSelect);
    // The failure reaches the handler once. The query stays in Edit on record 1, and the view goes
    // back to row 0 instead of the row that was clicked.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(q.state(), Query::State::Edit);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(viewRow(), 0);
}

TEST_F(ModelTest, InsertedRowAppearsAndRequeryRefreshes)
{
    q.next();
    // The insert goes in at the current record, so the new row is model row 1 and the count
    // becomes 5.
    q.insert();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(viewRow(), 1);
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("Ece"));
    EXPECT_EQ(model.displayText(1, 2), QStringLiteral("Ece"));
    q.post();
    Query(t.db(), QStringLiteral("DELETE FROM Garson WHERE Ad='Cem'")).execSql();
    q.requery();
    EXPECT_EQ(model.rowCount(), 4);
    // After requery the rows follow the table again in Id order: Cem is gone and Ece, the newest
    // Id, is last at row 3, with the view on the first row.
    EXPECT_EQ(model.displayText(3, 2), QStringLiteral("Ece"));
    EXPECT_EQ(viewRow(), 0);
}
