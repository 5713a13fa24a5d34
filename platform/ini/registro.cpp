/*
 * Keeps one text value, the tab position, in a QSettings store and converts it to and from
 * TabPosition. A path given at construction selects an INI file; with an empty path the platform's
 * native store is used. Reading and writing both open their own QSettings through store(), so the
 * path is the only state a RegistroTab holds.
 */
#include "platform/ini/registro.h"

#include <QSettings>
#include <memory>

namespace tarvex::ini {

TabPosition TabPositionDeTexto(const QString& text)
{
    if (text == QLatin1String("Bottom"))
        return TabPosition::Bottom;
    if (text == QLatin1String("Left"))
        return TabPosition::Left;
    if (text == QLatin1String("Right"))
        return TabPosition::Right;
    return TabPosition::Top;
}

QString TextoDeTabPosition(TabPosition p)
{
    switch (p) {
    case TabPosition::Bottom: return QStringLiteral("Bottom");
    case TabPosition::Left: return QStringLiteral("Left");
    case TabPosition::Right: return QStringLiteral("Right");
    case TabPosition::Top: break;
    }
    return QStringLiteral("Top");
}

namespace {
const QString kValor = QStringLiteral("Tab");

std::unique_ptr<QSettings> store(const QString& file)
{
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvex3"),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Tarvex3"));
#endif
}
} // namespace

RegistroTab::RegistroTab() = default;

RegistroTab::RegistroTab(QString iniFileForTests) : m_file(std::move(iniFileForTests)) {}

QString RegistroTab::lee() const
{
    const auto s = store(m_file);
    const QVariant v = s->value(kValor);
    return v.isValid() ? v.toString() : QString();
}

bool RegistroTab::RegTabPosition(const QString& sPosition) const
{
    const auto s = store(m_file);
    if (!s->isWritable())
        return false;
    s->setValue(kValor, sPosition);
    // setValue() reports nothing and may leave the change in memory; sync() forces it out, so
    // status() is asked only afterwards.
    s->sync();
    return s->status() == QSettings::NoError;
}

} // namespace tarvex::ini
