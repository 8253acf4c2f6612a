/*
 * Tests AccessKeys by building widget trees with Polish captions and checking which letter of each
 * caption gets an ampersand. The cases show these rules: a key already written in a caption, such
 * as a menu title or "&Zapisz", is held and others avoid it. A label gets a key only when it has a
 * buddy, and a tool button gets none. Pages of a QStackedWidget may reuse each other's keys but
 * not those of widgets visible beside the stack. After Install on the application, a window gets
 * keys when shown, and Refresh covers pages added later.
 */
#include "AccessKeys.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// A window of the program's own, which gets its keys when first shown.
class TLaterPages : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class TestAccessKeys : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts show that a word's first letter is preferred. With D held by the menu,
    // "Dodaj kontrahenta" gets k, the start of its second word, not the o inside Dodaj. "Dodaj
    // pracownika" likewise gets p.
    void keysAreUniqueAndLeaveTakenOnesAlone()
    {
        QMainWindow window;
        // The menu title carries its own key, so D counts as taken for every widget in this
        // window.
        window.menuBar()->addMenu(QStringLiteral("&Dokumenty"));
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *name = new QLabel(QStringLiteral("Nazwa:"));
        auto *nameField = new QLineEdit;
        // The buddy is what makes this label take part; the label "loose" below has none and stays
        // as it is.
        name->setBuddy(nameField);
        auto *loose = new QLabel(QStringLiteral("Lista klientów"));
        auto *add = new QPushButton(QStringLiteral("Dodaj kontrahenta"));
        auto *addToo = new QPushButton(QStringLiteral("Dodaj pracownika"));
        auto *own = new QPushButton(QStringLiteral("&Zapisz"));
        auto *check = new QCheckBox(QStringLiteral("Aktywny"));
        auto *polish = new QPushButton(QStringLiteral("Usuń"));
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(nameField),
                           static_cast<QWidget *>(loose), static_cast<QWidget *>(add), static_cast<QWidget *>(addToo),
                           static_cast<QWidget *>(own), static_cast<QWidget *>(check), static_cast<QWidget *>(polish)})
            layout->addWidget(w);
        // The central widget becomes a child of the window, so Assign on the window reaches every
        // widget on the page.
        window.setCentralWidget(page);

        AccessKeys::Assign(&window);

        QCOMPARE(name->text(), QStringLiteral("&Nazwa:"));
        QCOMPARE(loose->text(), QStringLiteral("Lista klientów")); // names no field
        QCOMPARE(add->text(), QStringLiteral("Dodaj &kontrahenta")); // D belongs to the menu
        QCOMPARE(addToo->text(), QStringLiteral("Dodaj &pracownika"));
        // A caption that already carries a key keeps it unchanged, and Z is then held for the
        // others.
        QCOMPARE(own->text(), QStringLiteral("&Zapisz"));
        QCOMPARE(check->text(), QStringLiteral("&Aktywny"));
        QCOMPARE(polish->text(), QStringLiteral("&Usuń"));

        // A second pass changes nothing.
        AccessKeys::Assign(&window);
        QCOMPARE(add->text(), QStringLiteral("Dodaj &kontrahenta"));
    }

    // A tool button gets no key, but the one its caption carries is taken.
    void toolButtonsKeepTheirOwnKeys()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *month = new QToolButton;
        // The ampersand given here holds M, so Assign must avoid it even though this tool button
        // gets no key.
        month->setText(QStringLiteral("&Miesiąc"));
        auto *plain = new QToolButton;
        // No key is written here and none is given, so P stays free for the push button below.
        plain->setText(QStringLiteral("Poprzedni"));
        auto *report = new QPushButton(QStringLiteral("Miesięczny raport"));
        auto *previous = new QPushButton(QStringLiteral("Poprzedni rok"));
        for (QWidget *w : {static_cast<QWidget *>(month), static_cast<QWidget *>(plain), static_cast<QWidget *>(report),
                           static_cast<QWidget *>(previous)})
            layout->addWidget(w);
        AccessKeys::Assign(&window);
        QCOMPARE(month->text(), QStringLiteral("&Miesiąc"));
        QCOMPARE(plain->text(), QStringLiteral("Poprzedni"));
        // M is held by the tool button, so the key moves to r, the start of the second word.
        QCOMPARE(report->text(), QStringLiteral("Miesięczny &raport"));
        // The tool button "Poprzedni" took no key, so this caption can use its own first letter P.
        QCOMPARE(previous->text(), QStringLiteral("&Poprzedni rok"));
    }

    // Pages shown one at a time may use the same keys; what stays visible around them may not.
    void pagesOfAStackHaveKeysOfTheirOwn()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // This button stays visible whichever page is shown, so its S is held across both pages.
        auto *always = new QPushButton(QStringLiteral("Szukaj"));
        auto *stack = new QStackedWidget;
        auto *first = new QPushButton(QStringLiteral("Dodaj"));
        auto *second = new QPushButton(QStringLiteral("Drukuj"));
        for (QPushButton *button : {first, second}) {
            auto *page = new QWidget;
            (new QVBoxLayout(page))->addWidget(button);
            stack->addWidget(page);
        }
        layout->addWidget(always);
        layout->addWidget(stack);
        AccessKeys::Assign(&window);
        QCOMPARE(always->text(), QStringLiteral("&Szukaj"));
        // Both pages get D, as only one of them shows at a time.
        QCOMPARE(first->text(), QStringLiteral("&Dodaj"));
        QCOMPARE(second->text(), QStringLiteral("&Drukuj"));
    }

    // A page built after the window got its keys gets keys of its own, clear of what stays visible
    // around it, and the keys given before stay as they are.
    void aPageBuiltLaterGetsKeysWhenRefreshed()
    {
        // After Install, showing the window assigns keys without any Assign call in this test; the
        // checks after show() rely on that.
        AccessKeys::Install(qApp);
        TLaterPages window;
        auto *layout = new QVBoxLayout(&window);
        auto *always = new QPushButton(QStringLiteral("Szukaj"));
        auto *stack = new QStackedWidget;
        auto *first = new QPushButton(QStringLiteral("Dodaj"));
        auto *firstPage = new QWidget;
        (new QVBoxLayout(firstPage))->addWidget(first);
        stack->addWidget(firstPage);
        layout->addWidget(always);
        layout->addWidget(stack);
        // The button exists before the window is shown but is not yet in it, so the pass at show
        // time does not see it.
        auto *later = new QPushButton(QStringLiteral("Szukaj dokumentu"));
        AccessKeys::Refresh(&window); // not shown yet: nothing to refresh
        window.show();
        QCOMPARE(always->text(), QStringLiteral("&Szukaj"));
        QCOMPARE(first->text(), QStringLiteral("&Dodaj"));

        // The new page is added only after the window was shown and got its keys.
        auto *page = new QWidget;
        (new QVBoxLayout(page))->addWidget(later);
        stack->addWidget(page);
        AccessKeys::Refresh(&window);
        // S is held by the button beside the stack, so the key moves to d. The D of "&Dodaj" does
        // not block it because that button sits on another page.
        QCOMPARE(later->text(), QStringLiteral("Szukaj &dokumentu"));
        QCOMPARE(always->text(), QStringLiteral("&Szukaj"));
        QCOMPARE(first->text(), QStringLiteral("&Dodaj"));
    }

    void labelKeyMovesTheFocusToItsField()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit;
        auto *label = new QLabel(QStringLiteral("Miasto:"));
        auto *city = new QLineEdit;
        label->setBuddy(city);
        layout->addWidget(first);
        layout->addWidget(label);
        layout->addWidget(city);
        AccessKeys::Assign(&window);
        window.show();
        // Key events reach only the focus widget of an active window, so the test waits until the
        // window is active before sending the key.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus starts on a field other than the buddy, so the move is observable.
        first->setFocus();
        // Alt+M matches the first letter of "Miasto:", which Assign is expected to mark as it
        // marked "Nazwa:".
        QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
        // QTRY_VERIFY keeps processing events until the focus change has happened.
        QTRY_VERIFY(city->hasFocus());
    }
};

KOMPENDO_TEST_MAIN(TestAccessKeys)
#include "tst_accesskeys.moc"
