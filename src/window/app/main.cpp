// kweave-control: the desktop tool. Without the loopback override (see the
// README) it talks to the devices on the LAN with the production ports.
#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <string>

#include "kweave_version.h"
#include "network_settings.h"
#include "transport_config.h"
#include "control_center_app.h"

int main(int argc, char** argv) {
    // Answered before Qt starts, so it works without a display (packaging
    // checks and scripts run it on machines that have none).
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kweave-control %s\n", kweave::kVersion);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(kweave::kVersion));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kweave-control.png")));

    kweave::NetworkSettings settings;
    std::string error;
    if (!kweave::loadNetworkOverrideFromEnvironment(settings, error)) {
        std::fprintf(stderr, "kweave-control: %s\n", error.c_str());
        return 2;
    }
    kweave::setTransportSettings(settings);

    kweave::app::ControlCenterApp::Environment environment;
    if (settings.localIp) environment.overrideIp = *settings.localIp;
    kweave::app::ControlCenterApp app(environment);
    app.run();
    return 0;
}
