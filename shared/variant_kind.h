#pragma once
// What kind of value a QVariant holds, for code that formats, sorts or
// writes cells without knowing the column type beforehand.
#include <QMetaType>
#include <QVariant>

namespace tarvex {

// Any integer or floating-point type (a bool is not a number here).
inline bool isNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number or a bool, both of which add up and compare as numbers.
inline bool isNumberOrBoolValue(const QVariant& v)
{
    return isNumberValue(v) || v.typeId() == QMetaType::Bool;
}

} // namespace tarvex
