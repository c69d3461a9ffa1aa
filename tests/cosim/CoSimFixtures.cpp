/*
 * Rule texts for the scripted solver: each "menu" or "command" rule matches exactly, by prefix or
 * by regex, and the "answer" and "write" lines under it carry backslash escapes. The escapes are
 * written doubled here so that the fixture holds the backslash itself. The drawing rules are a
 * macro so that kPipeCase can append them after its report rules, and kDrawingCommands can serve a
 * solver that writes no files.
 */
#include "CoSimFixtures.h"

namespace CoSimFixtures {

// After the rules that write report files, so that those fire first.
#define TORVA_DRAWING_RULES                                                     \
  "menu regex ^display set (hard-copy (driver|color-mode)|windows text) \n"   \
  "menu regex ^view restore-view [^ ]+$\n"                                     \
  "menu regex ^(display (mesh|contour|vector) |plot residuals )\n"

const char kDrawingCommands[] = TORVA_DRAWING_RULES;

// Rules with no line under them, such as solve iterate with any count or the rc, rd, wc and wd
// loads and saves, match commands whose texts vary from call to call.
const char kPipeCase[] =
    "menu exact (get-Nr-of-Input-Parameters)\n"
    "answer 3\\n\n"
    "menu exact (get-list-of-Input-Parameters)\n"
    "answer (inlet-velocity inlet-temperature\\toutlet-pressure)\\n\n"
    "menu exact (get-Nr-of-Output-Parameters)\n"
    "answer 2\\n\n"
    "menu exact (get-list-of-Output-Parameters)\n"
    "answer ((outlet-temperature) pressure-drop)\\n\n"
    "menu exact (get-parameter-data \"outlet-temperature\" \"parameter-value\" \"value\")\n"
    "answer 351.25\\n\n"
    "menu exact (get-parameter-data \"pressure-drop\" \"parameter-value\" \"value\")\n"
    "answer -1.5e3\\n\n"
    "menu exact view list-views\n"
    "answer front\\r\\nback\\n\\n\n"
    "menu exact file w-bc KirvenReport.txt\n"
    "write KirvenReport.txt (inlet velocity 2.5)\\r\\n(wall 0)\\n\n"
    "answer \\n\n"
    "menu exact display hard-copy KirvenReport.jpg \\n\n"
    "write KirvenReport.jpg \\xFF\\xD8\\xFF\\xE0\\x00\\x10JFIF\\x00\\r\\n\\x1A\\xFF\\xD9\n"
    "answer \\n\n"
    "command exact (co-exec co-answer)\n"
    "answer a %s %d\\n\n"
    "menu regex ^solve iterate -?[0-9]+\\n?$\n"
    "menu regex ^(rc|rd|wc|wd) \"\n"
    "menu prefix (set-parameter-data \"\n"
    "command prefix (display \"\n"
    TORVA_DRAWING_RULES;

const char kBoundaryConditionsText[] = "(inlet velocity 2.5)\r\n(wall 0)\n";

const unsigned char kImageBytes[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F',  'I',
                                     'F',  0x00, '\r', '\n', 0x1A, 0xFF, 0xD9};
// This uses sizeof and not strlen because the bytes hold zeros, so the count of 16 covers them
// all.
const unsigned kImageSize = sizeof kImageBytes;

}  // namespace CoSimFixtures
