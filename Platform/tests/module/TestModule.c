/* A tiny loadable module for the dynamic-library tests: one function and one
   data symbol are exported, everything else stays hidden. */
#define TQ_EXPORT __attribute__((visibility("default")))

TQ_EXPORT int tq_platform_test_answer(void) {
    return 42;
}

TQ_EXPORT const char tq_platform_test_name[] = "platform test module";

int tq_platform_test_hidden(void) {
    return 7;
}
