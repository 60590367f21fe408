# Coverage feedback from the client's readers (the start-up and update library, its records, the
# JSON record filling and the table layer), not only from the target. Included by each target that
# drives them; the flag appears once whatever the number of includes.
foreach(_t qx_app qx_app_records qx_network qx_data)
  target_compile_options(${_t} PRIVATE "${QX_FUZZ_COVERAGE}")
endforeach()
