/*
 * Writes levelled log lines to a file. Log_Init sets up a LogQueue with a message buffer, its own
 * lock and an optional append-mode file. Log_Write filters by level; Log_PrintMsg then formats
 * under the record's lock, empties the file when it nears its limit, writes one prefixed line and
 * flushes. Two process-wide records, the library log and the live log, are made on their first
 * start and destroyed when their start count falls to zero. Each has a mutex that also covers
 * every write through it.
 */
#include "log/logger.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>

#include "log/log_time.h"
#include "platform/file.h"
#include "platform/log_file.h"

namespace strevo {

struct LogLock {
    std::mutex lock;
};

namespace {

const char* const kLevelNames[] = {"EMERG", "ALERT",  "CRITICAL", "ERROR",
                                   "WARN",  "NOTICE", "INFO",     "DEBUG"};

// Opens path (a Windows path on every host) for appending; the directory up
// to the last "/" is made first, as callers may name a fresh folder. The
// stream is a text stream, so on Windows the lines end as that host's
// readers of these logs expect ("\n" written as "\r\n").
FILE* OpenLogFile(const char* path, const char* mode) {
    std::string native = plat::NativePath(path);
    size_t slash = native.rfind('/');
    // slash > 0 keeps a path such as "/x.log" from asking for an empty directory name.
    if (slash != std::string::npos && slash > 0) plat::MakeDirectories(native.substr(0, slash));
    return fopen(native.c_str(), mode);
}

// Empties the file when the next line could take it past its limit.
void KeepUnderLimit(LogQueue* log) {
    if (!(log->u8OuttoFile & kLogToFile) || log->pstruFileHandle == nullptr) return;
    // The limit is MaxSizeKB in bytes, so 64 becomes 65536; the file is reopened with "w+" to
    // empty it.
    plat::KeepLogUnder(&log->pstruFileHandle, plat::NativePath(log->pszFileName), "w+",
                       uint64_t(log->MaxSizeKB) * 1024u, 256u);
    // If the reopen failed, file output is switched off, so every later write returns early.
    if (log->pstruFileHandle == nullptr) log->u8OuttoFile = 0;
}

void WriteLine(LogQueue* log, const char* module, uint32_t level, const char* timeText) {
    if (!(log->u8OuttoFile & kLogToFile) || log->pstruFileHandle == nullptr) return;
    fprintf(log->pstruFileHandle, "[%6s]", module);
    // Lines logged with kLogNoLevel carry no level field.
    if (level == kLogNoLevel) {
        fprintf(log->pstruFileHandle, "[%s]:%s", timeText, log->pMsg);
    } else {
        // Levels beyond the table have no name; they print as an empty one.
        const char* name = level < 8 ? kLevelNames[level] : "";
        fprintf(log->pstruFileHandle, "[%6s][%s]:%s", name, timeText, log->pMsg);
    }
}

}  // namespace

int Log_Init(LogQueue* log, uint8_t level, uint32_t messageSize, uint8_t flags, const char* path,
             uint32_t maxKB) {
    if (log == nullptr || log->Initialized) return -1;
    *log = LogQueue{};
    log->ucLogLevel = level;
    log->MessageSize = messageSize;
    // The extra byte holds a terminator even when messageSize is 0.
    log->pMsg = static_cast<char*>(calloc(size_t(messageSize) + 1, 1));
    // On allocation failure Initialized stays 0, so every write ignores the record.
    if (log->pMsg == nullptr) return -1;
    log->MaxSizeKB = maxKB;
    log->u8OuttoFile = flags;
    log->Lock = new LogLock;
    if ((flags & kLogToFile) && path != nullptr) {
        log->pszFileName = strdup(path);
        log->pstruFileHandle = log->pszFileName ? OpenLogFile(path, "a+") : nullptr;
        if (log->pstruFileHandle == nullptr) log->u8OuttoFile = 0;
    } else if (flags & kLogToFile) {
        log->u8OuttoFile = 0;
    }
    log->Initialized = 1;
    return 0;
}

void Log_Destroy(LogQueue* log) {
    if (log == nullptr || !log->Initialized) return;
    // The lock is copied out because log->Lock is cleared below. Taking it first lets a writer
    // that holds it finish before the buffer and file go.
    LogLock* lock = log->Lock;
    lock->lock.lock();
    free(log->pMsg);
    log->pMsg = nullptr;
    if (log->pstruFileHandle != nullptr) fclose(log->pstruFileHandle);
    log->pstruFileHandle = nullptr;
    free(log->pszFileName);
    log->pszFileName = nullptr;
    log->Initialized = 0;
    log->Lock = nullptr;
    lock->lock.unlock();
    delete lock;
}

void Log_Write(LogQueue* log, const char* module, uint32_t level, const char* format,
               va_list args) {
    if (log == nullptr || !log->Initialized) return;
    // kLogNoLevel bypasses the filter. Otherwise higher numbers are less severe: with ucLogLevel
    // 4, a level-7 line is dropped.
    if (level != kLogNoLevel && level > log->ucLogLevel) return;
    Log_PrintMsg(log, module, level, format, args);
}

void Log_PrintMsg(LogQueue* log, const char* module, uint32_t level, const char* format,
                  va_list args) {
    if (log == nullptr || !log->Initialized || log->pMsg == nullptr || log->MessageSize == 0) {
        return;
    }
    std::lock_guard<std::mutex> hold(log->Lock->lock);
    char timeText[32];
    FormatCtime(time(nullptr), timeText, sizeof timeText);
    // A NULL format prints as an empty message.
    vsnprintf(log->pMsg, log->MessageSize, format ? format : "", args);
    log->pMsg[log->MessageSize - 1] = '\0';
    // Log_PrintMsg can be called directly, so it applies the same filter; a filtered line only
    // flushes what is already written.
    if (level != kLogNoLevel && level > log->ucLogLevel) {
        if (log->pstruFileHandle) fflush(log->pstruFileHandle);
        return;
    }
    KeepUnderLimit(log);
    WriteLine(log, module ? module : "", level, timeText);
    if (log->pstruFileHandle) fflush(log->pstruFileHandle);
}

// ---- the two process-wide logs ----

namespace {

struct SharedLog {
    std::mutex lock;  // guards record, users and every write through it
    LogQueue* record = nullptr;
    int users = 0;
};

SharedLog gLibraryLog;
SharedLog gLiveLog;

// The caller must already hold shared.lock.
void PrintLocked(SharedLog& shared, const char* module, uint32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Log_Write(shared.record, module, level, format, args);
    va_end(args);
}

}  // namespace

int Log_Start(uint8_t level, uint32_t messageSize, uint8_t flags, const char* path,
              uint32_t maxKB) {
    std::lock_guard<std::mutex> guard(gLibraryLog.lock);
    ++gLibraryLog.users;
    if (gLibraryLog.record != nullptr) {
        PrintLocked(gLibraryLog, "log pointer", kLogDebug, "reinint %p\r\n",
                    static_cast<void*>(gLibraryLog.record));
        return 0;
    }
    gLibraryLog.record = new (std::nothrow) LogQueue;
    // users was counted before the allocation, so the matching Log_Stop still balances.
    if (gLibraryLog.record == nullptr) return 0;
    // The result is not checked; a record whose init failed stays uninitialized, and Log_Write
    // drops its lines.
    Log_Init(gLibraryLog.record, level, messageSize, flags, path, maxKB);
    PrintLocked(gLibraryLog, "log pointer", kLogDebug, "%p\r\n",
                static_cast<void*>(gLibraryLog.record));
    return 0;
}

void Log_Stop() {
    std::lock_guard<std::mutex> guard(gLibraryLog.lock);
    if (gLibraryLog.users > 0) --gLibraryLog.users;
    // The record is destroyed only when the last outstanding start is stopped.
    if (gLibraryLog.users > 0 || gLibraryLog.record == nullptr) return;
    Log_Destroy(gLibraryLog.record);
    delete gLibraryLog.record;
    gLibraryLog.record = nullptr;
}

void Log_Print(const char* module, uint32_t level, const char* format, ...) {
    std::lock_guard<std::mutex> guard(gLibraryLog.lock);
    va_list args;
    va_start(args, format);
    Log_Write(gLibraryLog.record, module, level, format, args);
    va_end(args);
}

int Log_Users() {
    std::lock_guard<std::mutex> guard(gLibraryLog.lock);
    return gLibraryLog.users;
}

int LiveLog_Start(uint8_t level, uint32_t messageSize, uint8_t flags, const char* path,
                  uint32_t maxKB) {
    std::lock_guard<std::mutex> guard(gLiveLog.lock);
    ++gLiveLog.users;
    // A second start still counts a user but returns -1; its LiveLog_Stop is still needed to
    // balance the count.
    if (gLiveLog.record != nullptr) return -1;
    gLiveLog.record = new (std::nothrow) LogQueue;
    if (gLiveLog.record == nullptr) return -1;
    return Log_Init(gLiveLog.record, level, messageSize, flags, path, maxKB);
}

void LiveLog_Stop() {
    std::lock_guard<std::mutex> guard(gLiveLog.lock);
    if (gLiveLog.users > 0) --gLiveLog.users;
    if (gLiveLog.users > 0 || gLiveLog.record == nullptr) return;
    Log_Destroy(gLiveLog.record);
    delete gLiveLog.record;
    gLiveLog.record = nullptr;
}

int LiveLog_Users() {
    std::lock_guard<std::mutex> guard(gLiveLog.lock);
    return gLiveLog.users;
}

}  // namespace strevo
