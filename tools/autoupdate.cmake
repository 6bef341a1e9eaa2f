# The installer of the auto update, beside the executable in the run folder.
add_executable(AutoUpdate ${CMAKE_CURRENT_LIST_DIR}/AutoUpdate.cpp)
set_target_properties(AutoUpdate PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUN_DIR})

# The public key that published builds are signed with: the base64 body of
# the PEM file "openssl pkey -pubout" writes for an Ed25519 key. Empty: this
# build refuses the auto update.
set(STRIMORA_UPDATE_PUBLIC_KEY "" CACHE STRING
    "Ed25519 public key (base64 DER) that downloaded builds must be signed with")
if(NOT STRIMORA_UPDATE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/=]*$")
  message(FATAL_ERROR "STRIMORA_UPDATE_PUBLIC_KEY must be the base64 body of the public key's PEM file")
endif()
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/engine/UpdateSigningKey.cpp
  DIRECTORY ${PROJECT_SOURCE_DIR}/src
  APPEND PROPERTY COMPILE_DEFINITIONS "STRIMORA_UPDATE_PUBLIC_KEY=\"${STRIMORA_UPDATE_PUBLIC_KEY}\"")

# The engine checks the signatures with libcrypto.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
target_link_libraries(strimora_lib PUBLIC OpenSSL::Crypto)
