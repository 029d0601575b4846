// hold-library LIBRARY READY_FILE RELEASE_FILE
//
// Loads LIBRARY the way the editor loads its plug-ins and keeps it loaded, so that the installer
// meets a plug-in in use. Creates READY_FILE once the library is loaded, then waits until
// RELEASE_FILE exists (at most 60 s) and unloads it. Exit code 1 when the library does not load.

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: hold-library LIBRARY READY_FILE RELEASE_FILE\n", stderr);
    return 2;
  }
  HMODULE library = LoadLibraryW(argv[1]);
  if (!library) {
    std::fprintf(stderr, "hold-library: cannot load %ls (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  for (int waited = 0; waited < 600; ++waited) {
    if (GetFileAttributesW(argv[3]) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(100);
  }
  FreeLibrary(library);
  return 0;
}
