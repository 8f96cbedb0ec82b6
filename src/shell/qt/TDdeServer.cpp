#include "shell/qt/TDdeServer.h"

#include "shell/DdeMacro.h"

#include <QLocalSocket>
#include <QPointer>

namespace morvell {

TDdeServer::TDdeServer(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(kMaxOpenConnections);
    connect(&m_server, &QLocalServer::newConnection, this, &TDdeServer::Accept);
    m_deliver.setSingleShot(true);
    m_deliver.setInterval(0);
    connect(&m_deliver, &QTimer::timeout, this, [this]() {
        const std::string macro = std::move(m_latest);
        m_latest.clear();
        if (OnMacro && !macro.empty()) OnMacro(macro);
    });
}

TDdeServer::~TDdeServer() { m_server.close(); }

QString TDdeServer::DefaultName() { return QString::fromStdString(DdeSocketPath()); }

bool TDdeServer::Listen(const QString& name) {
    // Listening replaces whatever socket file is there, so a reader that runs is asked first.
    if (DdeReaderListening(name.toStdString())) return false;
    // Nobody listens: a socket file left is a leftover of a reader that ended without closing it.
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void TDdeServer::Accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (m_open >= kMaxOpenConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        socket->setReadBufferSize(kMaxDdeRequest + 1);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(kIdleMs);
        auto finished = std::make_shared<bool>(false);
        auto finish = [this, socket, finished]() {
            if (*finished) return;
            *finished = true;
            --m_open;
            socket->disconnectFromServer();
            socket->deleteLater();
        };
        connect(idle, &QTimer::timeout, socket, finish);
        connect(socket, &QLocalSocket::disconnected, socket, finish);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, finish]() {
            // One line is one macro; a request without an end of line is taken as it is once
            // it reaches the limit, and whatever follows is not read.
            QByteArray line;
            if (socket->canReadLine()) line = socket->readLine(kMaxDdeRequest + 1);
            else if (socket->bytesAvailable() >= static_cast<qint64>(kMaxDdeRequest)) line = socket->read(kMaxDdeRequest);
            else return;
            while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
            socket->write("OK\n");
            socket->flush();
            m_latest = line.toStdString();
            m_deliver.start();
            finish();
        });
    }
}

} // namespace morvell
