#pragma once
// Message boxes that never hide behind the splash window: the splash stays on top of every
// window, so before a box shows, the splash is closed.

#include "platform/Messages.h"

#include <QPointer>
#include <QWidget>

namespace morvell {

class SplashFirstMessages : public Messages {
public:
    SplashFirstMessages(Messages& boxes, QWidget* splash) : m_boxes(boxes), m_splash(splash) {}
    void SetSplash(QWidget* splash) { m_splash = splash; }

    void Information(const std::string& text) override {
        CloseSplash();
        m_boxes.Information(text);
    }
    void Warning(const std::string& text) override {
        CloseSplash();
        m_boxes.Warning(text);
    }
    void Error(const std::string& text) override {
        CloseSplash();
        m_boxes.Error(text);
    }
    bool Question(const std::string& text) override {
        CloseSplash();
        return m_boxes.Question(text);
    }
    void Plain(const std::string& text) override {
        CloseSplash();
        m_boxes.Plain(text);
    }

private:
    void CloseSplash() {
        if (m_splash && m_splash->isVisible()) m_splash->close();
    }
    Messages& m_boxes;
    QPointer<QWidget> m_splash;
};

} // namespace morvell
