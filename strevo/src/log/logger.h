// Levelled, size-limited text logs: the process-wide library log and the
// live client log. Every record has its own lock, and the two process-wide
// records are reference-counted, so that one handle's release never frees a
// log that another thread is still writing to.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace strevo {

constexpr uint32_t kLogNoLevel = 0xFFFFFFFFu;
enum LogLevel : uint32_t {
    kLogEmerg = 0,
    kLogAlert = 1,
    kLogCritical = 2,
    kLogError = 3,
    kLogWarn = 4,
    kLogNotice = 5,
    kLogInfo = 6,
    kLogDebug = 7,
};
constexpr uint8_t kLogToFile = 1;

struct LogLock;

struct LogQueue {
    uint8_t ucLogLevel = 0;
    char* pszFileName = nullptr;
    uint32_t MessageSize = 0;
    char* pMsg = nullptr;
    uint8_t Initialized = 0;
    uint8_t u8OuttoFile = 0;
    FILE* pstruFileHandle = nullptr;
    uint32_t MaxSizeKB = 0;
    LogLock* Lock = nullptr;  // made by Log_Init, kept until Log_Destroy
};

// 0, or -1 for a NULL or already initialized record (left unchanged) or
// no memory. A file that cannot be opened turns file output off.
int Log_Init(LogQueue* log, uint8_t level, uint32_t messageSize, uint8_t flags, const char* path,
             uint32_t maxKB);
void Log_Destroy(LogQueue* log);
void Log_Write(LogQueue* log, const char* module, uint32_t level, const char* format, va_list args);
void Log_PrintMsg(LogQueue* log, const char* module, uint32_t level, const char* format,
                  va_list args);

// The process-wide library log. Every Log_Start is matched by one Log_Stop;
// the record lives while any start is outstanding.
int Log_Start(uint8_t level, uint32_t messageSize, uint8_t flags, const char* path, uint32_t maxKB);
void Log_Stop();
void Log_Print(const char* module, uint32_t level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
// Outstanding starts of the library log (0: no log).
int Log_Users();

// The live client log, likewise shared and counted.
int LiveLog_Start(uint8_t level, uint32_t messageSize, uint8_t flags, const char* path,
                  uint32_t maxKB);
void LiveLog_Stop();
int LiveLog_Users();

}  // namespace strevo
