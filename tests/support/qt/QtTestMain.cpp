// Entry point of the Qt test programs: widgets need a QApplication before any test runs.
#include "shell/qt/QtServices.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The tests install their own message recorders; widgets get their factories here, once.
    morvell::InstallQtServices(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
