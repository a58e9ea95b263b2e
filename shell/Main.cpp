#include "platform/app/Application.h"
#include "shell/Appwindow.h"

int main() {
    new BApplication("application/x-vnd.Kvarnel");
    // The window shows itself and belongs to the application from now on.
    new Appwindow(kAppwindowFrame);
    be_app->Run();
    delete be_app;
    return 0;
}
