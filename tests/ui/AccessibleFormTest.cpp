/*
 * Shows a real TForm1 and reads it back through Qt's accessibility interfaces, as assistive
 * software would, then walks its keyboard focus with Tab. Each test gets a new form from init,
 * exposed on screen before the test body runs, and cleanup destroys it, so changes made to its
 * fields never reach the next row. The tests reach controls either by accessible name among the
 * form's direct children or through the form's own members. The focus test also needs the window
 * to be active, so it has to run where windows can be activated.
 */
#include "Application.h"
#include "TForm1.h"

#include <QAccessible>
#include <QtTest>

#include <memory>

namespace {

// The accessible child of the form named name, or null.
QAccessibleInterface* childNamed(QWidget* form, const QString& name)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form);
    for (int i = 0; i < iface->childCount(); ++i)
        if (iface->child(i)->text(QAccessible::Name) == name)
            return iface->child(i);
    // Only direct children are searched, and the first with an exactly equal name wins.
    return nullptr;
}

} // namespace

class AccessibleFormTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void windowIsAFrameNamedByItsTitle()
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form.get());
        QCOMPARE(iface->role(), QAccessible::Window);
        // The comparison is exact: the two spaces inside the title and the one after it count.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("El  Brindel "));
    }

    void controlsAreFoundByTheirSpanishNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("Jugar") << "Jugar" << int(QAccessible::Button) << QStringList{"Press", "SetFocus"};
        QTest::newRow("Salir") << "Salir" << int(QAccessible::Button) << QStringList{"Press", "SetFocus"};
        QTest::newRow("Velocidad") << "Velocidad" << int(QAccessible::Slider) << QStringList{"SetFocus"};
        QTest::newRow("Tablero") << "Tablero" << int(QAccessible::Table) << QStringList{"SetFocus"};
    }
    void controlsAreFoundByTheirSpanishNames()
    {
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QStringList, actions);
        QAccessibleInterface* iface = childNamed(form.get(), name);
        // A failed check returns from the test here, so a missing control is reported before its
        // null interface is used below.
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QVERIFY(iface->state().focusable);
        // Compares the whole list in order, so an extra action or a different order fails too.
        QCOMPARE(iface->actionInterface()->actionNames(), actions);
    }

    void turnIndicatorReadsWhatItShows_data()
    {
        QTest::addColumn<bool>("turnoMaquina");
        QTest::addColumn<bool>("enEspera");
        QTest::addColumn<QString>("text");
        // EnEspera decides first: while it is true the prompt shows whichever side TurnoMaquina
        // names. Only when it is false does TurnoMaquina choose between the two turn texts.
        QTest::newRow("waiting") << true << true << "PULSE  'JUGAR'";
        QTest::newRow("machine's turn") << true << false << "TURNO DE LA MAQUINA";
        QTest::newRow("player's turn") << false << false << "TURNO DEL JUGADOR";
        QTest::newRow("game over") << false << true << "PULSE  'JUGAR'";
    }
    void turnIndicatorReadsWhatItShows()
    {
        QFETCH(bool, turnoMaquina);
        QFETCH(bool, enEspera);
        QFETCH(QString, text);
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->Bar);
        QCOMPARE(bar->child(1)->text(QAccessible::Name), QStringLiteral("PULSE  'JUGAR'")); // as it starts
        form->TurnoMaquina = turnoMaquina;
        form->EnEspera = enEspera;
        // The two fields are plain assignments, so the panel is repainted explicitly before its
        // text is read again.
        form->repaintStatusBar();
        QCOMPARE(bar->child(1)->text(QAccessible::Name), text);
    }

    void statusLineReadsWhatTheRulesWrote()
    {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->Bar);
        QCOMPARE(bar->child(0)->text(QAccessible::Name), QString());
        form->setStatusLine("Ha conseguido 3 movimientos !");
        QCOMPARE(bar->child(0)->text(QAccessible::Name), QStringLiteral("Ha conseguido 3 movimientos !"));
    }

    void tabVisitsJugarSalirSpeedAndBoardInTurn_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QStringList>("visited");
        // Focus starts on BJugar, which therefore comes last in both rows: four presses go once
        // round the cycle and back to the start.
        QTest::newRow("Tab") << false << QStringList{"BSalir", "Velocidad", "Grid", "BJugar"};
        QTest::newRow("Shift+Tab") << true << QStringList{"Grid", "Velocidad", "BSalir", "BJugar"};
    }
    void tabVisitsJugarSalirSpeedAndBoardInTurn()
    {
        QFETCH(bool, backwards);
        QFETCH(QStringList, visited);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The window's first focus is the first control, without a key pressed.
        QCOMPARE(QApplication::focusWidget(), form->BJugar);
        QStringList seen;
        for (int i = 0; i < visited.size(); ++i) {
            // The key goes to whichever widget holds the focus at that moment, so each press
            // carries on from where the last one landed.
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, visited);
    }

private:
    std::unique_ptr<TForm1> form;
};

int main(int argc, char* argv[])
{
    // Built before any form, since widgets need an application object, and it outlives them
    // because cleanup destroys each form within qExec.
    Application app(argc, argv);
    AccessibleFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AccessibleFormTest.moc"
