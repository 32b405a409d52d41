top.v
  gone.v
