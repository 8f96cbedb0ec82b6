#pragma once
// The file-link window: names the file a link points to and lets the user save it or open it.
// "A&vanzate..." is hidden while the window shows; it has no action here.

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace morvell {

class TQzSingleTimer;

class TFFiles : public QDialog {
    Q_OBJECT
public:
    // How long after showing the window brings itself to the front once.
    static constexpr int kFrontDelayMs = 600;

    explicit TFFiles(QWidget* parent = nullptr);
    ~TFFiles() override;

    // The file's name without folder, shown under the first label.
    void SetFileName(const QString& name);
    QLabel* LabelFile() const { return m_labelFile; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* RunButton() const { return m_run; }
    QPushButton* AdvancedButton() const { return m_advanced; }
    QPushButton* CancelButton() const { return m_cancel; }

    // What the buttons do; both close the window with the result accepted afterwards.
    std::function<void()> OnSave, OnRun;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QLabel* m_labelFile = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_advanced = nullptr;
    QPushButton* m_cancel = nullptr;
    std::unique_ptr<TQzSingleTimer> m_front;
};

} // namespace morvell
