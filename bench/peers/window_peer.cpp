// The cold-start peer of bench_window: a minimal Qt program that opens a QMainWindow with a
// QTextBrowser showing an HTML file, grabs the shown window and writes it as PNG with the reader's
// encoder (the same compression; on its one thread, as a program with nothing else to do would).
// It links Qt Widgets and zlib only, as such a program would.
// Usage: window_peer OUT.png PAGE.html
#include "platform/qt/PngWriter.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTextBrowser>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QMainWindow window;
    auto* browser = new QTextBrowser(&window);
    browser->setHtml(QString::fromUtf8(file.readAll()));
    window.setCentralWidget(browser);
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    return morvell::WritePng(window.grab().toImage(), QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
