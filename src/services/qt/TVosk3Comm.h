#pragma once
// The HTTP fetcher: downloads one address into a file on a worker thread while the calling
// window keeps handling its events, and keeps the counters a progress display reads. One
// transfer at a time: a download asked for while one runs is refused.

#include "platform/HttpDownload.h"

#include <QObject>
#include <QString>

#include <memory>

namespace morvell {

class TVosk3Comm : public QObject {
    Q_OBJECT
public:
    explicit TVosk3Comm(QObject* parent = nullptr);
    ~TVosk3Comm() override;

    // Settings of the request. Server, Port, User, Pass and the cgi/template addresses belong to
    // the remote-library operations, which the reader does not use; they are kept for ebooks'
    // settings records that name them.
    bool NoCache = false;
    QString Proxy;
    QString Server;
    int Port = 0;
    QString User = QStringLiteral("user unknown");
    QString Pass;
    QString cgiUpURL, cgiParseURL, TemplateURL;

    // Downloads `address` into the file `target` and returns the HTTP status (0 when stopped,
    // -6 on an error or while another download runs). The file is only replaced by a whole
    // answer. `crawler` asks for the identity that says which program is fetching; otherwise
    // the plain agent text is sent.
    int Download(const QString& address, const QString& target, bool crawler);
    // Asks the running download to end; it returns status 0 shortly after.
    void Stop();

    bool Busy() const { return m_busy; }
    bool Stopped() const;
    int StatusCode() const { return m_status; }
    QString StatusText() const { return m_statusText; }
    // Bytes expected (-1 while unknown) and received by the running transfer.
    long long Expected() const;
    long long Received() const;
    // The latest progress, as text, for a display that has no size to show it against.
    QString ProgressText() const { return ReceivedText(Received()); }
    static QString ReceivedText(long long received);

    // The settings a download uses (the agent, proxy, no-cache, time-outs).
    DownloadSettings Settings(bool crawler) const;
    // Tests shorten the time-outs through these.
    DownloadSettings Limits;

private:
    std::shared_ptr<DownloadProgress> m_progress;
    bool m_busy = false;
    int m_status = kDownloadError;
    QString m_statusText;
};

} // namespace morvell
