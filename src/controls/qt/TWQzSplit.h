#pragma once
// The splitter bar of the dialogs: behaves like TOVKSplit, drawn as a flat dialog panel.

#include "controls/qt/TSplitterBehaviour.h"
#include "controls/qt/TXPPanel.h"

namespace morvell {

class TWQzSplit : public TSplitterBehaviour<TXPPanel> {
    Q_OBJECT
public:
    explicit TWQzSplit(QWidget* parent = nullptr);
};

} // namespace morvell
