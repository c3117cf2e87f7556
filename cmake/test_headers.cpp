// The program that carries the tests' precompiled headers
// (cmake/test-headers.cmake): it is built so that its headers are, and is
// never run.
int main() { return 0; }
