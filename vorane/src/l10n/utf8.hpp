// The engine's ids and texts (UTF-8 in a std::string_view) as a QString.
#pragma once

#include <QString>

#include <string_view>

inline QString qs(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }
