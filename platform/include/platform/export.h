// Marks the entry points a shared library exports; everything else is hidden.
#pragma once

#define FTD_EXPORT __attribute__((visibility("default")))
#ifdef __cplusplus
#define FTD_EXTERN_C extern "C"
#else
#define FTD_EXTERN_C
#endif
#define FTD_API FTD_EXTERN_C FTD_EXPORT
