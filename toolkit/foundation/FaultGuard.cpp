// The structured-exception frame of ExtCallGuarded. The compiler has no
// __try, so the frame is written out: one guarded call, whose scope record
// hands every exception raised below it to the run-time's scope handler,
// which unwinds to the failure exit.
#include "FaultGuard.h"

#if !defined(__x86_64__)
#error "ExtCallGuarded is written for x86-64 unwind tables"
#endif

// The nop after the call keeps the return address, which the unwinder
// looks up, inside the guarded range.
asm(R"(
    .text
    .globl  ExtCallGuarded
    .def    ExtCallGuarded; .scl 2; .type 32; .endef
    .seh_proc ExtCallGuarded
ExtCallGuarded:
    subq    $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    movq    %rcx, %rax
    movq    %rdx, %rcx
.LExtGuardBegin:
    call    *%rax
    nop
.LExtGuardEnd:
    movl    $1, %eax
    addq    $40, %rsp
    ret
.LExtGuardFailed:
    xorl    %eax, %eax
    addq    $40, %rsp
    ret
    .seh_handler __C_specific_handler, @except
    .seh_handlerdata
    .long   1
    .rva    .LExtGuardBegin
    .rva    .LExtGuardEnd
    .long   1
    .rva    .LExtGuardFailed
    .text
    .seh_endproc
)");
