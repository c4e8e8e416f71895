// The numbered window messages. The program's own messages (2024 to 2107,
// 9025 and the glyph-frame and drag-and-drop messages) connect tools, views,
// panels and the main frame; the standard WM_ numbers are those of the
// platform whose message model the windows keep. Numbers in 2024..2107 that
// are not named here carry no message of their own.
#pragma once
#include "platform/core/window.h"

// Standard window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_WININICHANGE = 0x001A;
// An alias, not a second message: a switch with both WM_WININICHANGE and WM_SETTINGCHANGE as cases
// does not compile, since both are 0x001A.
constexpr UINT WM_SETTINGCHANGE = WM_WININICHANGE;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_INPUTLANGCHANGE = 0x0051;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETDLGCODE = 0x0087;
// The key messages run from 0x0100 to 0x0106 with 0x0103 unnamed here, so a range test over them
// also takes in 0x0103.
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
// Each button's down, up and double-click are three consecutive numbers: left from 0x0201, right
// from 0x0204, middle from 0x0207.
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;  // lparam: the proposed RECT (screen), changed in place
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;  // status text by string id
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;   // the idle command-update pass
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_DDE_EXECUTE = 0x03E8;
// Every program message below (2024 upward, 9025, 17325, 0x4401 upward) lies between WM_USER
// (1024) and WM_APP (32768), so none equals a standard number here.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Key and button state bits of the mouse messages' wparam.
constexpr WPARAM MK_LBUTTON = 0x0001;
// Each MK_ value is one bit, so they combine with | and are tested with &. For example, the left
// button with Shift gives 0x0005.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the mouse wheel (the signed high word of WM_MOUSEWHEEL's wparam).
constexpr int32_t WHEEL_DELTA = 120;

// Packing and unpacking of message parameters. Coordinates in lparam are
// signed 16-bit values.
constexpr uint32_t MAKELONG(uint32_t low, uint32_t high) { return (low & 0xFFFF) | ((high & 0xFFFF) << 16); }
// Signed values keep only their low 16 bits. MAKELPARAM(-1, 2) packs to 0x0002FFFF, which
// GET_X_LPARAM reads back as -1. Only values in -32768..32767 come back unchanged.
constexpr LPARAM MAKELPARAM(int32_t low, int32_t high) {
  return static_cast<LPARAM>(MAKELONG(static_cast<uint32_t>(low), static_cast<uint32_t>(high)));
}
constexpr WPARAM MAKEWPARAM(uint32_t low, uint32_t high) { return MAKELONG(low, high); }
// Only bits 0..31 count, so the upper half of a 64-bit value is ignored: HIWORD(0x1234ABCD5678) is
// 0xABCD.
constexpr uint16_t LOWORD(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HIWORD(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
// The int16_t cast sign-extends: an lparam of 0x0000FFF6 gives -10, where LOWORD alone gives
// 65526.
constexpr int32_t GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lp))); }
constexpr int32_t GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lp))); }
// The high word is sign-extended the same way: 0xFF880000 gives -120, one WHEEL_DELTA. Integer
// division truncates toward zero, so a delta of 60 divided by WHEEL_DELTA counts as no notch.
constexpr int32_t GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<int16_t>(HIWORD(wp)); }

// The program's internal messages.
constexpr UINT QVSPLITTER_MOVED = 2024;
constexpr UINT QVVIEW_CHANGED = 2025;
constexpr UINT QVRULER_CLEARMARK = 2027;
constexpr UINT QVGLYPH_SAVEUNDO = 2028;
constexpr UINT QVGLYPH_CHANGED = 2030;
constexpr UINT QVGLYPH_SELCHANGED = 2031;
constexpr UINT QVTOOL_CHANGED = 2032;
constexpr UINT QVTOOL_METER = 2033;
constexpr UINT QVTOOLDLG_SHOW = 2034;
constexpr UINT QVTOOLDLG_HIDE = 2035;
constexpr UINT QVFONT_REPLACED = 2037;
constexpr UINT QVFONT_GETCURRENT = 2039;
constexpr UINT QVGLYPH_GETCURRENT = 2040;
constexpr UINT QVGLYPH_UPDATE = 2041;
constexpr UINT QVWINDOW_RESETDESIGNVECTOR = 2042;
constexpr UINT QVMETRICS_UPDATE = 2043;
constexpr UINT QVMETRICS_UPDATEKERN = 2045;
constexpr UINT QVGLYPH_UNDO = 2046;
constexpr UINT QVPAINTBAR_SHOW = 2047;
constexpr UINT QVPROPERTIES_SHOW = 2048;
constexpr UINT QVPROPERTIES_SYNC = 2049;
constexpr UINT QVFRAME_LOCKUI = 2050;
// A getter and its setter are not a fixed distance apart (GETFONT 2051 and SETFONT 2055, GETMASTER
// 2053 and SETMASTER 2074), so one cannot be computed from the other.
constexpr UINT QVWINDOW_GETFONT = 2051;
constexpr UINT QVWINDOW_GETGLYPH = 2052;
constexpr UINT QVWINDOW_GETMASTER = 2053;
constexpr UINT QVWINDOW_GETDESIGNVECTOR = 2054;
constexpr UINT QVWINDOW_SETFONT = 2055;
constexpr UINT QVWINDOW_SETGLYPH = 2056;
constexpr UINT QVFONT_CLOSE = 2057;
constexpr UINT QVFONT_GET = 2059;
constexpr UINT QVFONT_GETCURRENTINDEX = 2061;
constexpr UINT QVFRAME_ACTIVATE = 2062;
// The answer is one of the QVKIND_ values, 1971..1974; any other answer names none of them.
constexpr UINT QVWINDOW_GETKIND = 2063;
constexpr UINT QVFONT_CHANGED = 2065;
constexpr UINT QVOPTIONS_CHANGED = 2067;
constexpr UINT QVGLYPH_EDIT = 2068;
constexpr UINT QVTOOL_TRANSFORM = 2069;
constexpr UINT QVSTATUS_SETTEXT = 2070;
constexpr UINT QVSTATUS_IDLEHINT = 2071;
constexpr UINT QVWINDOW_SETMASTER = 2074;
constexpr UINT QVWINDOW_SETDESIGNVECTOR = 2075;
constexpr UINT QVWINDOW_SETMASTERMASK = 2076;
constexpr UINT QVWINDOW_GETMASTERMASK = 2077;
constexpr UINT QVFRAME_QUERY = 2078;
constexpr UINT QVFRAME_NOTIFY = 2079;
constexpr UINT QVFRAME_SETSTATE = 2080;
constexpr UINT QVGLYPH_NAMECHANGED = 2081;
constexpr UINT QVGLYPH_DELETED = 2082;
constexpr UINT QVWINDOW_CLOSE = 2083;
constexpr UINT QVCHART_SETCELL = 2084;
constexpr UINT QVGLYPH_EDITNEW = 2085;
constexpr UINT QVTOOLDLG_VISIBLE = 2086;
constexpr UINT QVFONT_OPENED = 2087;
constexpr UINT QVGLYPH_MOVED = 2088;
constexpr UINT QVFILE_OPEN = 2089;
constexpr UINT QVOUTPUT_WRITE = 2090;
constexpr UINT QVGLYPH_REDO = 2091;
constexpr UINT QVMACRO_RUN = 2092;
constexpr UINT QVMACRO_RUNFILE = 2093;
constexpr UINT QVEDITBAR_SHOW = 2094;
constexpr UINT QVGLYPH_MARKCHANGED = 2095;
constexpr UINT QVGLYPH_REMAP = 2096;
constexpr UINT QVLOCALBAR_SHOW = 2097;
constexpr UINT QVGLYPH_BATCHBEGIN = 2098;
constexpr UINT QVGLYPH_BATCHEND = 2099;
constexpr UINT QVGLYPH_BATCHITEM = 2100;
constexpr UINT QVFRAME_ROUTECOMMAND = 2101;
constexpr UINT QVGLYPH_UPDATEDATA = 2102;
constexpr UINT QVGLYPH_BATCHITEMDATA = 2103;
constexpr UINT QVWORKSPACE_LOADED = 2104;
constexpr UINT QVWORKSPACE_SAVE = 2105;
constexpr UINT QVKEYBOARD_CHANGED = 2106;
constexpr UINT QVPLACEEDIT_DONE = 2107;
// This is not QVGLYPH_SELCHANGED (2031). The names differ by one S, and this number lies outside
// 2024..2107.
constexpr UINT QVGLYPHS_SELCHANGED = 9025;

// Answers of QVWINDOW_GETKIND.
constexpr LRESULT QVKIND_GLYPHWINDOW = 1971;
constexpr LRESULT QVKIND_METRICSWINDOW = 1972;
constexpr LRESULT QVKIND_FONTWINDOW = 1973;
constexpr LRESULT QVKIND_FONTCHART = 1974;  // a font window's cell chart

// Messages to a glyph frame.
constexpr UINT QVZOOMCOMBO_SELECT = 17325;
// These share the QVFRAME_ prefix with the 2050..2101 frame messages but sit apart, at 17325 and
// 17326.
constexpr UINT QVFRAME_REQUEST = 17326;

// Drag and drop between the program's windows (views/font/drag_wnd.h).
constexpr UINT QVDRAG_QUERY = 0x4401;
// The QVDRAG_ numbers, 0x4401..0x4440 (17409..17472), equal no other number in this file.
constexpr UINT QVDRAG_ENTER = 0x4402;
constexpr UINT QVDRAG_LEAVE = 0x4403;
constexpr UINT QVDRAG_OVER = 0x4404;
constexpr UINT QVDRAG_INFO = 0x4408;
constexpr UINT QVDRAG_DROP = 0x4410;
constexpr UINT QVDRAG_TICK = 0x4420;
constexpr UINT QVDRAG_END = 0x4440;
// Compare against this exact value; 1 or any other nonzero answer does not equal it.
constexpr LRESULT QVDRAG_ACCEPT = 12345;  // the answer to QVDRAG_QUERY that accepts
