#pragma once
// Requests from other programs, the counterpart of a DDE server with the topic "NeedHelp":
// a local socket per user ("morvell-NeedHelp-<uid>") that takes one macro line per connection
// ("SHOW path|page", "VISUALIZZA path|page") and answers "OK". A second start of the reader
// uses the client half to hand its ebook to the reader already running.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

namespace morvell {

class TDdeServer : public QObject {
    Q_OBJECT
public:
    // Connections read at the same time; more are closed unread.
    static constexpr int kMaxOpenConnections = 16;
    // A connection that sends nothing complete for this long is closed.
    static constexpr int kIdleMs = 2000;

    explicit TDdeServer(QObject* parent = nullptr);
    ~TDdeServer() override;

    static QString DefaultName();
    // Listens under `name`. False when a reader already answers there; a socket left by a
    // reader that died is removed and taken over.
    bool Listen(const QString& name = DefaultName());
    QString FullServerName() const { return m_server.fullServerName(); }

    // Called with each macro, after the connection has been answered. Requests that arrive in
    // a burst are folded: only the last one of the burst is handed on.
    std::function<void(const std::string& macro)> OnMacro;
    int OpenConnections() const { return m_open; }

private:
    void Accept();

    QLocalServer m_server;
    int m_open = 0;
    std::string m_latest;
    QTimer m_deliver;
};

} // namespace morvell
