// A program that needs the C library alone but allocates: the heap guard must refuse it. The
// block escapes to puts, so that no compiler can take the allocation away.
#include <cstdio>
#include <cstdlib>

int main(int argc, char**)
{
    char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(argc) + 1));
    if (text == nullptr)
        return 1;
    text[0] = '\0';
    std::puts(text);
    std::free(text);
    return 0;
}
