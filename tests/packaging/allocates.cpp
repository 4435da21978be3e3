// A program that needs the C library alone but allocates: the heap guard must refuse it.
#include <cstdio>
#include <cstdlib>

int main()
{
    void* block = std::malloc(16);
    std::printf("%d\n", block != nullptr);
    std::free(block);
    return 0;
}
