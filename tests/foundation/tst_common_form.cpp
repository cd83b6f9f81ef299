/*
 * Tests the common window base TfrmModelo, the print preview TfrmImpressao and the two on-screen
 * keypads. SampleWindow puts three line edits and a button into the client panel of TfrmModelo, to
 * check Enter navigation, the yellow focus background, the fixed size and how Escape is handled.
 * The preview test points the printer hook at a PDF in a temporary directory and registers
 * MainTimers callbacks that count one stop when the preview is built and one restart when it is
 * destroyed.
 */
#include "Accessibility.h"
#include "ScriptedDialogs.h"

#include "foundation/core/Session.h"
#include "foundation/ui/MainTimers.h"
#include "foundation/ui/NumericKeypad.h"
#include "foundation/ui/TfrmImpressao.h"
#include "foundation/ui/TfrmModelo.h"
#include "foundation/ui/TouchKeyboard.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <QVBoxLayout>

using namespace vb;
using vbt::ScriptedDialogs;

namespace {
class SampleWindow : public TfrmModelo {
public:
    SampleWindow()
    {
        // The widgets go into clientPanel(), the area TfrmModelo lays out and handles keys for,
        // not directly into the window.
        auto* l = new QVBoxLayout(clientPanel());
        for (const char* name : {"edtUm", "edtDois", "edtTres"}) {
            auto* e = new QLineEdit(clientPanel());
            e->setObjectName(name);
            l->addWidget(e);
        }
        button = new QPushButton("Salvar", clientPanel());
        l->addWidget(button);
    }
    // The button is kept public so the test can check that Enter never clicks it.
    QPushButton* button;
};

QColor base(QWidget* w)
{
    // The Base role is the field background, which TfrmModelo paints yellow on the focused field
    // and white on the others.
    return w->palette().color(QPalette::Base);
}
} // namespace

class CommonFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterMovesToNextFieldAndPaintsIt();
    void windowIsFixedAndClosedOnlyByItsOwnKeys();
    void rulesForReports();
    void previewClosesOnAnyKey_data();
    void previewClosesOnAnyKey();
    void touchKeysAreAnnouncedByWhatTheyDo();
};

void CommonFormTest::enterMovesToNextFieldAndPaintsIt()
{
    SampleWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* um = w.findChild<QLineEdit*>("edtUm");
    auto* dois = w.findChild<QLineEdit*>("edtDois");
    auto* tres = w.findChild<QLineEdit*>("edtTres");
    um->setFocus();
    QTRY_VERIFY(um->hasFocus());
    QCOMPARE(base(um), QColor(Qt::yellow));
    QCOMPARE(base(dois), QColor(Qt::white));
    QTest::keyClick(um, Qt::Key_Return);
    QVERIFY(dois->hasFocus());
    QCOMPARE(base(dois), QColor(Qt::yellow));
    QCOMPARE(base(um), QColor(Qt::white));
    // Enter on the keypad, with KeypadModifier, moves focus the same way Return does.
    QTest::keyClick(dois, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(tres->hasFocus());
    // Enter is never typed into the field, and does not press a button behind it.
    bool clicked = false;
    connect(w.button, &QPushButton::clicked, [&clicked] { clicked = true; });
    // Return on the last field neither clicks Salvar nor closes the window.
    QTest::keyClick(tres, Qt::Key_Return);
    QVERIFY(!clicked);
    QVERIFY(w.isVisible());
}

void CommonFormTest::windowIsFixedAndClosedOnlyByItsOwnKeys()
{
    SampleWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The window has no close button, and min equal to max fixes its size.
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // The window is at least 25 px taller than the client panel's own size hint.
    QVERIFY(w.height() >= w.clientPanel()->sizeHint().height() + 25);
    // Escape does not close a TfrmModelo window.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
}

void CommonFormTest::rulesForReports()
{
    // The report rules are 96 characters wide, 136 for the long one, and the double rule uses '='.
    QCOMPARE(TfrmModelo::dashed(), QString(96, '-'));
    QCOMPARE(TfrmModelo::longDashed(), QString(136, '-'));
    QCOMPARE(TfrmModelo::doubleRule(), QString(96, '='));
}

void CommonFormTest::previewClosesOnAnyKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("prints");
    QTest::newRow("arrow key") << int(Qt::Key_Down) << false << false << false;
    QTest::newRow("letter") << int(Qt::Key_A) << false << false << false;
    // Only Escape asks "Deseja imprimir?"; any other key closes the preview without asking or
    // printing.
    QTest::newRow("Esc, no") << int(Qt::Key_Escape) << false << true << false;
    QTest::newRow("Esc, yes") << int(Qt::Key_Escape) << true << true << true;
}

void CommonFormTest::previewClosesOnAnyKey()
{
    QFETCH(int, key);
    QFETCH(bool, answerYes);
    QFETCH(bool, asks);
    QFETCH(bool, prints);
    ScriptedDialogs dialogs;
    // Rows without a queued Yes expect no print.
    if (answerYes) dialogs.buttonAnswers << Dialogs::Yes;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("preview.pdf");
    // The static printer hook sends output to a PDF in the temporary directory, so printing can be
    // checked without a printer.
    TfrmImpressao::printerSetup() = [&pdf](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    int stops = 0, restarts = 0;
    // Stop is called when the preview is constructed and restart when it is destroyed, counted
    // here through the lambdas.
    MainTimers::registerControl([&stops] { ++stops; }, [&restarts] { ++restarts; });
    // The printed memo uses the session's print font size, which is checked below as 9 points.
    Session::current().printFontSize = 9;
    {
        TfrmImpressao preview({"FECHAMENTO DE CAIXA", "DINHEIRO      150,00", "PIX            80,00"});
        QCOMPARE(preview.windowTitle(), QString("IMPRESSÃO [ESC PARA SAIR]"));
        QCOMPARE(stops, 1);
        QCOMPARE(restarts, 0);
        preview.show();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        preview.memo()->setFocus();
        QTest::keyClick(preview.memo(), Qt::Key(key));
        QVERIFY(!preview.isVisible());
        QCOMPARE(dialogs.texts().contains("Deseja imprimir?"), asks);
        if (prints) QCOMPARE(preview.memo()->font().pointSize(), 9);
    }
    QCOMPARE(restarts, 1);
    QCOMPARE(QFile::exists(pdf), prints);
    if (prints) {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));
    }
    // Clears the callbacks, because they refer to this function's stops and restarts, which end
    // here.
    MainTimers::registerControl(nullptr, nullptr);
}

void CommonFormTest::touchKeysAreAnnouncedByWhatTheyDo()
{
    QLineEdit target;
    NumericKeypad keypad(&target);
    TouchKeyboard keyboard(&target);
    // Both keypads use the same button names, and each must announce its action.
    for (QWidget* keys : std::initializer_list<QWidget*>{&keypad, &keyboard}) {
        QCOMPARE(vbt::accessibleText(keys->findChild<QPushButton*>("btnApagar")), QString("Apagar"));
        QCOMPARE(vbt::accessibleText(keys->findChild<QPushButton*>("btnLimpar")), QString("Limpar"));
        QCOMPARE(vbt::accessibleText(keys->findChild<QPushButton*>("btnEnter")), QString("Enter"));
    }
    QCOMPARE(vbt::accessibleText(keyboard.findChild<QPushButton*>("btnEspaco")), QString("Espaço"));
}

QTEST_MAIN(CommonFormTest)
#include "tst_common_form.moc"
