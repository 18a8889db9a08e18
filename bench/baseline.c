/* The baseline of bench/scripted_run.sh: an ordinary, dynamically linked C program that does
   no computation and only writes the bytes of a 255-point scripted run to standard output, in
   the same 128-byte writes as the program (a file is not a character device, so the program
   writes whenever 128 bytes are collected, and the rest at the end). Its cost is what any
   program pays to start, make those writes and exit.

   The bytes are built in at compile time from the file named by SCRIPTED_OUTPUT:
     cc -O2 -DSCRIPTED_OUTPUT='"expected-output.txt"' bench/baseline.c -o baseline  */
#include <unistd.h>

#ifndef SCRIPTED_OUTPUT
#error "name the file of output bytes: -DSCRIPTED_OUTPUT='\"path\"'"
#endif

__asm__(".section .rodata\n"
        "scripted_output:\n"
        ".incbin \"" SCRIPTED_OUTPUT "\"\n"
        "scripted_output_end:\n"
        ".previous\n");
extern const char scripted_output[] __asm__("scripted_output");
extern const char scripted_output_end[] __asm__("scripted_output_end");

int main(void) {
  enum { kWriteSize = 128 };
  for (const char* at = scripted_output; at < scripted_output_end; at += kWriteSize) {
    const long left = scripted_output_end - at;
    const long size = left < kWriteSize ? left : kWriteSize;
    if (write(STDOUT_FILENO, at, (size_t)size) != size) return 1;
  }
  return 0;
}
