// kweave-control: the desktop tool. Without the loopback override (see the
// README) it talks to the devices on the LAN with the production ports.
#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <string>

#include "network_settings.h"
#include "transport_config.h"
#include "veltrix.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kweave-control.png")));

    kweave::NetworkSettings settings;
    std::string error;
    if (!kweave::loadNetworkOverrideFromEnvironment(settings, error)) {
        std::fprintf(stderr, "kweave-control: %s\n", error.c_str());
        return 2;
    }
    kweave::setTransportSettings(settings);

    CVeltrixApp::Environment environment;
    if (settings.localIp) environment.overrideIp = *settings.localIp;
    CVeltrixApp app(environment);
    app.InitInstance();
    return 0;
}
