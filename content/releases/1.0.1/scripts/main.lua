-- The start-up script of revision 101: data only, read by the native runtime.
return {
  revision = 101,
  screens = {"UpdateScreen", "LoginScreen"},
}
