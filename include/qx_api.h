/* Calling conventions of the exported C interfaces, shared by the public
 * header of every library of the tool set. On 32-bit Windows the interfaces
 * keep the conventions they are specified with: callee-cleans (QX_STDCALL)
 * for the handle families, caller-cleans (QX_CDECL) for the codec families.
 * Elsewhere there is one convention and the macros vanish. Export names come
 * from each library's .def file, so no export attribute is needed here.
 * Plain C89/C99 and C++: a caller's own header may include it first. */
#ifndef QX_API_H
#define QX_API_H

#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define QX_STDCALL __stdcall
#define QX_CDECL __cdecl
#else
#define QX_STDCALL
#define QX_CDECL
#endif

#endif /* QX_API_H */
