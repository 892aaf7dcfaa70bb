#include "Startup.h"

#include "Application.h"
#include "PictureFile.h"
#include "TForm1.h"
#include "WindowPlacement.h"

int runGuarded(Application& app, const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const std::exception& e) {
        app.showException(e);
    }
    return 0;
}

void createAndRun(Application& app)
{
    app.setTitle(QStringLiteral("Brindel"));
    // The form gives its window the icon; this gives it to the message boxes as well.
    app.setWindowIcon(loadIco(QStringLiteral(":/pictures/brindel.ico")));
    TForm1 Form1;
    showCentred(Form1);
    app.exec();
}
