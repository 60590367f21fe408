-- The login screen's layout hints.
return {
  button = "StartButton",
  prompt = "login.prompt",
}
