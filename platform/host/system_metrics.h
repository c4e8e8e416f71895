// The system's measures, as the program's layout reads them. Sizes of the
// desktop's parts are the classic ones (17-pixel scroll-bar arrows, a
// 4-pixel sizing border); the screen's come from the display (Qt's primary
// screen, 1920 x 1080 before the host has started).
#pragma once
#include <cstdint>

constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;
constexpr int32_t SM_CXVSCROLL = 2;
constexpr int32_t SM_CYHSCROLL = 3;
constexpr int32_t SM_CYCAPTION = 4;
constexpr int32_t SM_CXBORDER = 5;
constexpr int32_t SM_CYBORDER = 6;
constexpr int32_t SM_CYVTHUMB = 9;
constexpr int32_t SM_CXHTHUMB = 10;
constexpr int32_t SM_CXICON = 11;
constexpr int32_t SM_CYICON = 12;
constexpr int32_t SM_CXCURSOR = 13;
constexpr int32_t SM_CYCURSOR = 14;
constexpr int32_t SM_CYMENU = 15;
constexpr int32_t SM_CXFULLSCREEN = 16;  // the work area's width
constexpr int32_t SM_CYFULLSCREEN = 17;  // the work area's height less a caption
constexpr int32_t SM_CYVSCROLL = 20;
constexpr int32_t SM_CXHSCROLL = 21;
constexpr int32_t SM_CXFRAME = 32;
constexpr int32_t SM_CYFRAME = 33;
constexpr int32_t SM_CXDOUBLECLK = 36;
constexpr int32_t SM_CYDOUBLECLK = 37;
constexpr int32_t SM_CXSMICON = 49;
constexpr int32_t SM_CYSMICON = 50;

// 0 for an index the program does not use.
int32_t GetSystemMetrics(int32_t index);
