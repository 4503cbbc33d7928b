# JUCE's VST3 client, as installed, trusts what it reads from the trailer it appends to the plug-in
# state. A damaged or crafted project file whose trailer claims more bytes than the state holds makes
# the size underflow and the client read far out of bounds; one whose private data claims huge
# counts makes JUCE's value-tree reader stall or exhaust memory. Either takes the host down. We
# compile the VST3 client from a copy in the build tree with a small patch: a trailer that does not
# fit is treated as absent, so the whole state goes to the processor, whose own checks reject it;
# the private data is compared with the one tree the client writes for a bypassed plug-in instead
# of being parsed. Every state JUCE writes restores exactly as before. The installed modules stay
# untouched.

find_program(QUILLBEAT_PATCH_PROGRAM patch REQUIRED)

set(_client_source_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(_client_copy_dir "${CMAKE_BINARY_DIR}/patched-juce/juce_audio_plugin_client")
set(_client_patch "${CMAKE_CURRENT_LIST_DIR}/patches/vst3-state-restore.patch")
set(_client_stamp "${_client_copy_dir}/.patched")

file(SHA256 "${_client_patch}" _client_patch_hash)
set(_client_stamp_text "${JUCE_VERSION} ${_client_patch_hash}")

set(_client_current_stamp "")
if(EXISTS "${_client_stamp}")
    file(READ "${_client_stamp}" _client_current_stamp)
endif()

if(NOT _client_current_stamp STREQUAL _client_stamp_text)
    file(REMOVE_RECURSE "${_client_copy_dir}")
    file(MAKE_DIRECTORY "${_client_copy_dir}")
    file(COPY "${_client_source_dir}/juce_audio_plugin_client_VST3.cpp"
              "${_client_source_dir}/VST3"
              "${_client_source_dir}/utility"
         DESTINATION "${_client_copy_dir}")

    execute_process(
        COMMAND "${QUILLBEAT_PATCH_PROGRAM}" --batch --forward --silent -p1 -i "${_client_patch}"
        WORKING_DIRECTORY "${_client_copy_dir}"
        RESULT_VARIABLE _client_patch_result
        OUTPUT_VARIABLE _client_patch_output
        ERROR_VARIABLE _client_patch_output)

    if(NOT _client_patch_result EQUAL 0)
        message(FATAL_ERROR "Could not patch JUCE's VST3 client:\n${_client_patch_output}")
    endif()

    file(WRITE "${_client_stamp}" "${_client_stamp_text}")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_client_patch}")

get_target_property(_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM _client_sources
     REPLACE ".*/juce_audio_plugin_client_VST3\\.cpp$" "${_client_copy_dir}/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${_client_sources}")

if(NOT _client_sources MATCHES "patched-juce")
    message(FATAL_ERROR "JUCE's VST3 client target no longer names the expected source file")
endif()
