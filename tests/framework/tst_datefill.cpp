/*
 * Checks fillCurrentDate, which writes a given moment into the input it is handed and returns
 * whether it did so. Two tests call it directly with the fixed m_now, first on single fields and
 * then on a table view, where the current cell decides what is filled. The last test goes the way
 * of a user: F3 presses pass through the CurrentDateKeyFilter that initTestCase puts on the
 * application, and the results are compared with today's date because the key carries no moment of
 * its own.
 */
#include "framework/controls/cntdate.h"
#include "framework/controls/currentdate.h"
#include "framework/controls/currentdatekeyfilter.h"
#include "framework/controls/datebox.h"
#include "framework/controls/datetimepicker.h"
#include "framework/controls/clockedit.h"
#include "framework/controls/maskededit.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace bw;

class TestDateFill : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fillsByKindOfField();
    void gridCurrentColumn();
    void f3KeyThroughFilter();

private:
    // The time is not midnight and has seconds, so a field that keeps only the date part fails the
    // comparison with the full value.
    const QDateTime m_now{QDate(2015, 3, 2), QTime(19, 30, 15)};
};

void TestDateFill::initTestCase()
{
    // Qt Test runs this slot before the others. The application owns the filter, so it stays in
    // force for the whole run.
    qApp->installEventFilter(new CurrentDateKeyFilter(qApp));
}

void TestDateFill::fillsByKindOfField()
{
    cntdate date;
    QVERIFY(fillCurrentDate(date.txtDate(), m_now));
    QCOMPARE(date.value(), m_now.date());

    DateTimePicker dateTime;
    QVERIFY(fillCurrentDate(dateTime.datePart()->txtDate(), m_now));
    QCOMPARE(dateTime.value(), m_now);
    // Emptied first, so that the date seen after filling the time part cannot be left over from
    // the fill of the date part.
    dateTime.setValue(QDateTime());
    QVERIFY(fillCurrentDate(dateTime.timePart(), m_now));
    QCOMPARE(dateTime.value(), m_now);

    QDateEdit qtDate;
    QVERIFY(fillCurrentDate(&qtDate, m_now));
    QCOMPARE(qtDate.date(), m_now.date());
    QDateTimeEdit qtDateTime;
    QVERIFY(fillCurrentDate(&qtDateTime, m_now));
    QCOMPARE(qtDateTime.dateTime(), m_now);
    QTimeEdit qtTime;
    // QTimeEdit derives from QDateTimeEdit, so a plain cast to the base class would accept it. It
    // has to be refused.
    QVERIFY(!fillCurrentDate(&qtTime, m_now));

    MaskedEdit text;
    text.setValue(QStringLiteral("kept"));
    QVERIFY(!fillCurrentDate(&text, m_now));
    QCOMPARE(text.value(), QStringLiteral("kept"));
    QVERIFY(!fillCurrentDate(nullptr, m_now));

    DateBox readOnly;
    readOnly.setReadOnly(true);
    QVERIFY(!fillCurrentDate(&readOnly, m_now));
    QVERIFY(readOnly.isEmpty());
}

void TestDateFill::gridCurrentColumn()
{
    QStandardItemModel model(2, 3);
    model.setData(model.index(0, 0), QStringLiteral("text"));
    model.setData(model.index(0, 1), QDate(2000, 1, 1));
    model.setData(model.index(0, 2), QDateTime(QDate(2000, 1, 1), QTime(1, 0)));
    QTableView grid;
    grid.setModel(&model);
    // The column shown first is the model's last: the current cell decides, not the position.
    grid.horizontalHeader()->moveSection(2, 0);

    grid.setCurrentIndex(model.index(0, 0));
    QVERIFY(!fillCurrentDate(&grid, m_now));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("text"));
    grid.setCurrentIndex(model.index(0, 1));
    QVERIFY(fillCurrentDate(&grid, m_now));
    QCOMPARE(model.data(model.index(0, 1)).toDate(), m_now.date());
    grid.setCurrentIndex(model.index(0, 2));
    QVERIFY(fillCurrentDate(&grid, m_now));
    QCOMPARE(model.data(model.index(0, 2)).toDateTime(), m_now);

    // The widget set on the cell takes the date here, not the model's data. The view owns an index
    // widget, hence no delete.
    auto *cellPicker = new cntdate;
    grid.setIndexWidget(model.index(1, 0), cellPicker);
    grid.setCurrentIndex(model.index(1, 0));
    QVERIFY(fillCurrentDate(&grid, m_now));
    QCOMPARE(cellPicker->value(), m_now.date());

    // The flag stops the fill but not setData called on the model, so the old date can still be
    // put back to show that the refused fill leaves it alone.
    model.item(0, 1)->setEditable(false);
    model.setData(model.index(0, 1), QDate(2000, 1, 1));
    grid.setCurrentIndex(model.index(0, 1));
    QVERIFY(!fillCurrentDate(&grid, m_now));
    QCOMPARE(model.data(model.index(0, 1)).toDate(), QDate(2000, 1, 1));
}

void TestDateFill::f3KeyThroughFilter()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *date = new cntdate(&window);
    auto *text = new MaskedEdit(&window);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QDate(2000, 1, 1));
    auto *grid = new QTableView(&window);
    grid->setModel(&model);
    layout->addWidget(date);
    layout->addWidget(text);
    layout->addWidget(grid);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    date->setFocus();
    QTRY_VERIFY(date->txtDate()->hasFocus());
    // The focus sits on the inner txtDate rather than on the cntdate itself, so the key goes to
    // whatever has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QCOMPARE(date->value(), QDate::currentDate());

    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    QTest::keyClick(text, Qt::Key_F3);
    QVERIFY(text->isEmpty());

    // An open editor of the grid's current cell takes the date.
    grid->setFocus();
    grid->setCurrentIndex(model.index(0, 0));
    grid->edit(model.index(0, 0));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != grid);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_F3);
    // Return makes the delegate commit the editor's content to the model. That may happen on a
    // later turn of the event loop, so the result is waited for.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(model.data(model.index(0, 0)).toDate(), QDate::currentDate());
}

QTEST_MAIN(TestDateFill)
#include "tst_datefill.moc"
