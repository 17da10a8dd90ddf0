// Whether the user asked for less motion on the screen: the viewer then leaves FLASH
// still. Qt 6.4 has no setting of its own for it, so the environment and GTK's setting file
// are read.
#pragma once

#include <string_view>

namespace listorama {

// LISTORAMA_NO_FLASH set to anything but "" or "0", or GTK's gtk-enable-animations off in
// $XDG_CONFIG_HOME/gtk-3.0/settings.ini (~/.config/ without the variable), where the
// desktop's settings dialogs write it.
bool MotionReduced();

// Whether the text of a GTK settings.ini turns animations off.
bool GtkAnimationsOff(std::string_view settingsIni);

}  // namespace listorama
