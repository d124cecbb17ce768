# vardeline_load_config(TARGET): gives a Windows executable the load configuration directory of
# platform/win32/load_config.cpp, whose DependentLoadFlags limit the search for its static
# imports to the system folder. Nothing in the program refers to the structure, so the link
# is told to keep it (--gc-sections would drop it); GNU ld 2.40 then leaves the header's
# directory entry empty, and tools/set_load_config.py fills it from the link map. Its
# POST_BUILD step comes first among the target's own: a signature must be made after it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_library(load_config OBJECT ${PROJECT_SOURCE_DIR}/platform/win32/load_config.cpp)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(load_config_symbol __load_config_used) # the compiler's leading underscore on x86
else()
    set(load_config_symbol _load_config_used)
endif()

function(vardeline_load_config target)
    set(link_map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:load_config>)
    target_link_options(${target} PRIVATE -Wl,--require-defined=${load_config_symbol}
                                          -Wl,-Map=${link_map})
    # A changed step links again, so that it runs on every executable.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                 ${PROJECT_SOURCE_DIR}/tools/set_load_config.py)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/set_load_config.py
                $<TARGET_FILE:${target}> ${link_map}
        COMMENT "Pointing the load configuration directory of ${target} at its structure"
        VERBATIM)
endfunction()
