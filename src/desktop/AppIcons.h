// Pictures of the program: its icon and the tool bar's buttons, drawn in code.
#pragma once

#include <QIcon>

namespace listorama {

QIcon ApplicationIcon();

enum class ToolIcon { Open, Save, Copy, PageSetup, PrintPreview, Print };
QIcon ToolBarIcon(ToolIcon which);

}  // namespace listorama
