# The fuzzing build: clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer over
# all code, JUCE's modules included, so the state loader is checked down to the framework.
if(QUELVISTO_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUELVISTO_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    set(QUELVISTO_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
        -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/FuzzingIgnorelist.txt)
    add_compile_options(-fsanitize=fuzzer-no-link ${QUELVISTO_SANITIZERS})
    add_link_options(${QUELVISTO_SANITIZERS})
endif()
