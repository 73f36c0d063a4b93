#pragma once

#include "platform/single_instance.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace zorvik {

// A home of the built program's own for a test that starts it: HOME and the XDG folders in
// a temporary folder, a runtime folder closed to others, and no bank reachable.
class ProgramHome {
public:
    ProgramHome()
    {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    bool isValid() const { return home.isValid() && runtime.isValid(); }
    // Where the program keeps its settings under XDG_CONFIG_HOME.
    QString configFolder() const { return home.filePath(QStringLiteral("config/Zorvik")); }
    QString settingsPath() const { return configFolder() + QStringLiteral("/settings.sqlite"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Nothing leaves the machine.
        environment.insert(QStringLiteral("ZORVIK_VUR_API_BASE"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("ZORVIK_CNB_BASE"), QStringLiteral("http://127.0.0.1:9"));
        return environment;
    }

    // Starts the program (ZORVIK_PROGRAM) here and waits until its event loop runs: once it
    // holds its lock, an action's reply tells.
    void start(QProcess &program) const
    {
        program.setProcessEnvironment(environment());
        program.start(qEnvironmentVariable("ZORVIK_PROGRAM"), {});
        QVERIFY(program.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime.filePath(QStringLiteral("zorvik.lock"))), 60000);
        InstanceMessage ask;
        ask.action = InstanceAction{InstanceAction::Kind::OpenMovementsVS, std::nullopt, std::nullopt,
                                    QStringLiteral("1")};
        QVERIFY(SingleInstance::request(runtime.path(), ask, 60000, {}));
    }

    QTemporaryDir home;
    QTemporaryDir runtime;
};

} // namespace zorvik
