#include "support/ProgramStops.h"

#include <csignal>
#include <windows.h>

namespace drennic::testing {
namespace {

// This process's answer to the Ctrl-C it sends into the program's console while attached to it:
// handled, so it goes on. (Ignoring Ctrl-C instead would be inherited by the programs it starts.)
BOOL WINAPI GoOn(DWORD event) { return event == CTRL_C_EVENT; }

// Ctrl-C typed into the program's console: sent to every process attached to it, for the moment
// this one too.
void PressCtrlC(const QProcess& process, int times) {
    static const bool handled = ::SetConsoleCtrlHandler(&GoOn, TRUE);
    (void)handled;
    ::FreeConsole();
    if (!::AttachConsole(DWORD(process.processId()))) return;
    for (int i = 0; i < times; ++i) ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ::FreeConsole();
}

// A console delivers each event by starting, in each process attached to it, a thread at
// kernelbase's CtrlRoutine, which runs the process's handlers. Wine 8 generates no console event
// but Ctrl-C (Ctrl-Break to a process group is not implemented, closing a hidden console sends
// none), so the others are delivered here the console's way.
void Deliver(const QProcess& process, DWORD event) {
    const HMODULE kernelbase = ::GetModuleHandleW(L"kernelbase.dll");
    const auto routine = kernelbase ? reinterpret_cast<LPTHREAD_START_ROUTINE>(
                                          reinterpret_cast<void*>(::GetProcAddress(kernelbase, "CtrlRoutine")))
                                    : nullptr;
    const HANDLE target = ::OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                            PROCESS_VM_WRITE | PROCESS_VM_READ,
                                        FALSE, DWORD(process.processId()));
    if (!routine || !target) return;
    const HANDLE thread =
        ::CreateRemoteThread(target, nullptr, 0, routine, reinterpret_cast<void*>(ULONG_PTR(event)), 0, nullptr);
    if (thread) ::CloseHandle(thread);
    ::CloseHandle(target);
}

}  // namespace

std::vector<ProgramStop> ProgramStops() {
    return {{"Ctrl-C", 128 + SIGINT, false, [](const QProcess& p) { PressCtrlC(p, 1); }},
            {"Ctrl-Break", 128 + SIGINT, false, [](const QProcess& p) { Deliver(p, CTRL_BREAK_EVENT); }},
            {"Ctrl-C twice", 128 + SIGINT, true, [](const QProcess& p) { PressCtrlC(p, 2); }},
            {"closing the console", 128 + SIGTERM, true, [](const QProcess& p) { Deliver(p, CTRL_CLOSE_EVENT); }}};
}

// A console of its own, so that a Ctrl-C sent into it reaches the program and the test alone.
void PrepareForStops(QProcess& process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags = (arguments->flags & ~DWORD(CREATE_NO_WINDOW)) | CREATE_NEW_CONSOLE;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_HIDE;
    });
}

}  // namespace drennic::testing
