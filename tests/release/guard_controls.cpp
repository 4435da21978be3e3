// The programs that the libc-only guard must refuse, one a build, chosen by the macro defined:
// each needs the C library alone but calls the heap one way (ALLOCATES: malloc; FREES: free
// alone; GETS_LINE: getline, which allocates the line), or needs another library beside it
// (NEEDS_LIBM). What each call gives escapes to the output, so that no compiler can take the
// call away.
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
#if defined(ALLOCATES)
    char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(argc) + 1));
    if (text == nullptr)
        return 1;
    text[0] = '\0';
    std::puts(text);
    std::free(text);
#elif defined(FREES)
    // argv[argc] is a null pointer, which free takes; the compiler cannot know it.
    std::free(argv[argc]);
#elif defined(GETS_LINE)
    char* line = nullptr;
    std::size_t capacity = 0;
    std::printf("%zd\n", getline(&line, &capacity, stdin));  // the line is never freed
#elif defined(NEEDS_LIBM)
    std::printf("%g\n", std::lgamma(static_cast<double>(argc)));
#else
#error "define the control to build"
#endif
    (void)argc;
    (void)argv;
    return 0;
}
