// Calling conventions of the exported C interfaces. The Windows build uses
// the conventions the interfaces are specified with; elsewhere they vanish.
#pragma once

#if defined(_WIN32) && defined(__i386__)
#define QX_STDCALL __stdcall
#define QX_CDECL __cdecl
#else
#define QX_STDCALL
#define QX_CDECL
#endif
