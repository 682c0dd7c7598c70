// The program's version, as the banner, the interface's feature line, the
// chess server's greeting and the annotations name it.
#pragma once

inline constexpr const char* version_text = "1.0";
