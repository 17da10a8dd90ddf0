#include "platform/qt/ReducedMotion.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <string>

namespace listorama {

bool GtkAnimationsOff(std::string_view settingsIni) {
  const QString text =
      QString::fromUtf8(settingsIni.data(), static_cast<qsizetype>(settingsIni.size()));
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.left(equals).trimmed() != QLatin1String("gtk-enable-animations"))
      continue;
    const QString value = line.mid(equals + 1).trimmed().toLower();
    return value == QLatin1String("false") || value == QLatin1String("0");
  }
  return false;
}

bool MotionReduced() {
  if (const char* asked = std::getenv("LISTORAMA_NO_FLASH"))
    if (*asked != '\0' && std::string(asked) != "0") return true;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const QString folder = config && *config ? QFile::decodeName(config)
                                           : QDir::home().filePath(QStringLiteral(".config"));
  QFile file(folder + QStringLiteral("/gtk-3.0/settings.ini"));
  // A settings file is a few lines; anything larger is not one.
  if (!file.open(QIODevice::ReadOnly) || file.size() > 65536) return false;
  return GtkAnimationsOff(file.readAll().toStdString());
}

}  // namespace listorama
