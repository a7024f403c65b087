# picturedemo_check_floor(<library> [NAME <check>] [ALSO <item>...]
#                         [SOURCES <file>...] [EXCLUDE_FROM_ALL])
#
# Each folder is a static library, linked after the folders above it. Archives
# alone would let a file reach up a floor unnoticed whenever the object it
# calls happens to be linked already, so every floor is also linked whole into
# a shared object that sees only what the library itself links (the floors
# below it and the system's libraries) and may leave no symbol undefined
# (-z defs): a file calling into a floor above fails that link, in every build.
#
# ALSO adds link items the floor expects each executable to supply (the
# resource table); SOURCES adds files linked as if they belonged to the floor,
# which the test of this check uses.
function(picturedemo_check_floor library)
    if(NOT PICTUREDEMO_CHECK_FLOORS)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 arg "EXCLUDE_FROM_ALL" "NAME" "ALSO;SOURCES")
    if(NOT arg_NAME)
        set(arg_NAME ${library}_floor)
    endif()
    set(exclude)
    if(arg_EXCLUDE_FROM_ALL)
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    # A shared object needs position-independent code; Qt asks for it anyway.
    set_property(TARGET ${library} PROPERTY POSITION_INDEPENDENT_CODE ON)
    add_library(${arg_NAME} SHARED ${exclude} $<TARGET_OBJECTS:${library}> ${arg_SOURCES})
    set_target_properties(${arg_NAME} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${arg_NAME} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${arg_NAME} PRIVATE $<TARGET_PROPERTY:${library},LINK_LIBRARIES> ${arg_ALSO})
    # A Windows DLL may leave no symbol undefined whatever it is told.
    if(NOT WIN32)
        target_link_options(${arg_NAME} PRIVATE LINKER:-z,defs)
    endif()
endfunction()
