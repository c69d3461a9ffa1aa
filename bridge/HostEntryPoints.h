#ifndef TORVA_HOST_ENTRY_POINTS_H
#define TORVA_HOST_ENTRY_POINTS_H

// The four functions that the solver's scripting process exports and the
// library looks up in the host program at start-up.
extern "C" {
typedef void (*MV_Message_t)(const char* text);
typedef void (*MV_Interpret_String_t)(const char* command);
typedef char* (*MV_Interpret_String_To_String_t)(const char* command);
typedef void (*MV_Wake_Up_Main_Thread_t)(void);
}

#endif
