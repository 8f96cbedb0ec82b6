#pragma once
// Requests from other programs, the counterpart of a DDE server with the topic "NeedHelp":
// a Unix-domain socket per user ("morvell-NeedHelp-<uid>") that takes one macro line per connection
// ("SHOW path|page", "VISUALIZZA path|page") and answers "OK". A second start of the reader
// uses the client half (shell/DdeMacro.h) to hand its ebook to the reader already running.
//
// The socket is driven by QSocketNotifier from Qt Core rather than QLocalServer: the reader then
// starts without Qt Network and the Kerberos and proxy libraries it brings along, for a server that
// reads a few bytes a day.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <sys/types.h>

class QSocketNotifier;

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
    // Listens at the socket path `name`. False when a reader already answers there (or the path
    // cannot be a socket); a socket left by a reader that died is removed and taken over.
    bool Listen(const QString& name = DefaultName());
    // The path listened at; empty when not listening.
    QString FullServerName() const { return m_path; }

    // Called with each macro, after the connection has been answered. Requests that arrive in
    // a burst are folded: only the last one of the burst is handed on.
    std::function<void(const std::string& macro)> OnMacro;
    int OpenConnections() const { return m_open; }

private:
    class Connection;

    void Accept();
    void Read(Connection* connection);
    void Finish(Connection* connection);
    void Close();

    int m_fd = -1;
    QString m_path;
    // The socket file made by Listen, so that closing removes that file and no other.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier* m_accept = nullptr;
    int m_open = 0;
    std::string m_latest;
    QTimer m_deliver;
};

} // namespace morvell
