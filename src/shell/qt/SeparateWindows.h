#pragma once
// The main window's separate windows: found and made by name, filled by links of target modes
// 1 to 4, closed and printed by name, and destroyed on a later turn of the event loop after
// they ask to close.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

namespace morvell {

class TFseparato;
class TMainForm;
class TOVKoggetto;

class SeparateWindows : public QObject {
    Q_OBJECT
public:
    // Fills the window's separate-window seams; the object belongs to the window.
    explicit SeparateWindows(TMainForm& form);
    ~SeparateWindows() override;

    // "<<<new" and "<<<pop" always make a window; other names find one without case.
    TFseparato& FindOrCreate(const std::string& name);
    void Open(TOVKoggetto* link, TOVKoggetto* target, int mode, const std::string& name, std::int32_t anchor,
              QObject* source);
    bool CloseByName(const std::string& name);
    void PrintByName(const std::string& name);
    std::vector<TFseparato*> Windows() const;

private:
    TFseparato* Create();

    TMainForm& m_form;
    std::vector<QPointer<TFseparato>> m_windows;
};

} // namespace morvell
